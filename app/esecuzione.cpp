// "Esegui" and "Interrompi": the run works on a snapshot of the settings on a worker
// thread; every report it makes is carried to the user-interface thread, in order.
#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QtConcurrent>

#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <memory>

#include "app/finestraprincipale.h"
#include "views/servizi.h"
#include "views/cerchio.h"
#include "views/griglia.h"

namespace {
constexpr int kLarghezzaBarra = 300;
constexpr auto kIntervalloBarra = std::chrono::milliseconds(40);
constexpr int kPrioritaLavoro = 5;  // nice value of the run's thread

// The statistics walk moves the bar every 10 draws, tens of thousands of times in a run
// over all pairs, far faster than a screen shows it (and a progress bar repaints at once).
// The worker keeps the latest position; at most one update waits in the queue.
struct TPosizioneBarra {
  std::atomic<int> Valore{0};
  std::atomic<bool> InCoda{false};
  std::chrono::steady_clock::time_point UltimoInvio{};  // touched by the worker only
};
}  // namespace

void TFRMZuvizOdavez::ImpostaImpostazioni(const TImpostazioniElaborazione& imp) {
  SelezionaMetodo(imp.Metodo);
  ComboBox2->setCurrentText(QString::fromStdString(imp.PrimaRuota));
  ComboBox3->setCurrentText(QString::fromStdString(imp.SecondaRuota));
  if (!imp.Estrazione.empty()) Combobox1->setEditText(QString::fromStdString(imp.Estrazione));
  SpinEdit3->setValue(imp.Verifica);
  SpinEdit2->setValue(imp.Gioco);
  const int selezione = imp.Selezione == TSelezione::UltimaDelMese ? 1 : 0;
  if (GroupEstrazioni->checkedId() != selezione) {
    GroupEstrazioni->button(selezione)->setChecked(true);
    GroupEstrazioniClick();
  }
  GroupVincite->button(imp.Vincite == TVincite::Multiple ? 1 : 0)->setChecked(true);
}

TImpostazioniElaborazione TFRMZuvizOdavez::ImpostazioniCorrenti() const {
  TImpostazioniElaborazione imp;
  imp.Metodo = MetodoSelezionato;
  imp.PrimaRuota = ComboBox2->currentText().toStdString();
  imp.SecondaRuota = ComboBox3->currentText().toStdString();
  imp.Estrazione = Combobox1->currentText().toStdString();
  imp.Verifica = SpinEdit3->value();
  imp.Gioco = SpinEdit2->value();
  imp.Selezione = GroupEstrazioni->checkedId() == 1 ? TSelezione::UltimaDelMese
                                                    : TSelezione::QuindiciDelMese;
  imp.Vincite = GroupVincite->checkedId() == 1 ? TVincite::Multiple : TVincite::Singole;
  return imp;
}

void TFRMZuvizOdavez::ToolbarButton971Click() {
  if (!Motore || InEsecuzione()) return;
  // Whoever reads the outcome file lets go of it before the run deletes it.
  emit ElaborazioneInAvvio();
  ProssimaRiga = 1;
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  PaintBox1->update();
  ModelloGriglia->Azzera();
  StatoPannello0->clear();

  const TImpostazioniElaborazione impostazioni = ImpostazioniCorrenti();
  ImpostazioniInCorso = impostazioni;
  InterruzioneRichiesta = false;
  EsecuzioneAttiva = true;
  ApplicaStatoEsecuzione();

  // Each report is queued to this window; a report still queued when the window goes is
  // dropped with it.
  auto inUi = [this](auto funzione) {
    QMetaObject::invokeMethod(this, std::move(funzione), Qt::QueuedConnection);
  };
  TAvanzamento avanzamento;
  avanzamento.MostraBarra = [inUi, this](int massimo) {
    inUi([this, massimo] { VisualizzaProgressBar(massimo); });
  };
  auto barra = std::make_shared<TPosizioneBarra>();
  avanzamento.PosizioneBarra = [inUi, this, barra](int posizione) {
    barra->Valore = posizione;
    const auto ora = std::chrono::steady_clock::now();
    if (ora - barra->UltimoInvio < kIntervalloBarra || barra->InCoda.exchange(true)) return;
    barra->UltimoInvio = ora;
    inUi([this, barra] {
      barra->InCoda = false;
      if (ProgressBar1->isVisible()) ProgressBar1->setValue(barra->Valore);
    });
  };
  avanzamento.NascondiBarra = [inUi, this] { inUi([this] { NascondiProgressBar(); }); };
  avanzamento.Stato = [inUi, this](const std::string& testo) {
    inUi([this, t = QString::fromStdString(testo)] {
      // The request to stop stays visible until the run has really stopped.
      if (InterruzioneRichiesta && !t.isEmpty()) return;
      StatoPannello0->setText(t);
    });
  };
  avanzamento.Riga = [inUi, this](int riga, const TRigaRisultato& r) {
    inUi([this, riga, celle = r.Celle] {
      ModelloGriglia->ScriviRiga(riga, celle);
      ProssimaRiga = riga + 1;
    });
  };
  avanzamento.InterrompiAbilitato = [inUi, this] { inUi([this] { BTNStop->setEnabled(true); }); };

  TElaborazione* motore = Motore.get();
  const std::atomic<bool>* interruzione = &InterruzioneRichiesta;
  // The run reads its own copy of the draws, taken here on the interface thread: an edit
  // of the archive made before or after cannot race with it.
  auto istantanea = std::make_shared<const TIstantaneaArchivio>(Dati->DB);
  Esecuzione.setFuture(QtConcurrent::run(&PoolElaborazione, [motore, istantanea, impostazioni,
                                                             avanzamento, interruzione] {
    TFineElaborazione fine;
    // The window's thread must win the processor over the run: a run only gets slower,
    // a window that waits looks frozen. The pool's one thread serves runs alone.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kPrioritaLavoro);
    try {
      fine.Risultato = motore->Esegui(*istantanea, impostazioni, avanzamento, interruzione);
    } catch (const std::exception& e) {
      fine.Errore = e.what();
    }
    return fine;
  }));
}

void TFRMZuvizOdavez::FineEsecuzione() {
  const TFineElaborazione fine = Esecuzione.result();
  EsecuzioneAttiva = false;
  NascondiProgressBar();
  StatoPannello0->clear();
  const bool rifiutata =
      fine.Errore.empty() && fine.Risultato.Esito == TRisultatoElaborazione::TEsitoComando::Rifiutata;
  if (!fine.Errore.empty()) {
    Avvisa(QString::fromStdString(fine.Errore));
  } else if (rifiutata) {
    // A refused run keeps the values of the last run; only its new, empty outcome file
    // takes the place of the one it deleted.
    Ultimo.NomeFileEsiti = fine.Risultato.NomeFileEsiti;
    Avvisa(QString::fromStdString(fine.Risultato.Avviso));
  } else {
    Ultimo = fine.Risultato;
    ImpostazioniUltime = ImpostazioniInCorso;
    MostraRisultato(Ultimo, ImpostazioniInCorso.Metodo);
    if (Ultimo.Esito == TRisultatoElaborazione::TEsitoComando::Interrotta) {
      StatoPannello0->setText(QStringLiteral("Elaborazione interrotta dall'utente: "
                                             "le previsioni non sono state calcolate."));
    }
  }
  InterruzioneRichiesta = false;
  TeThemePageControl1->setCurrentIndex(1);
  AbilitaPulsanti(TeThemePageControl1->currentIndex() != 0);
  if (fine.Errore.empty() && !rifiutata) {
    BTNSistema->setEnabled(MetodoValido(MetodoSelezionato) &&
                           DescrizioneMetodo(MetodoSelezionato).HaSistema);
  }
  BTNStop->setEnabled(false);
  ToolbarButton973->setEnabled(true);
  emit ElaborazioneTerminata();
  if (ChiusuraInAttesa) close();
}

void TFRMZuvizOdavez::MostraRisultato(const TRisultatoElaborazione& risultato, TMetodo metodo) {
  MetodoGriglia = metodo != 0 ? metodo : MetodoSelezionato;
  // The rows already arrived one by one; writing them again from the result keeps the
  // grid exact whatever happened to the queue.
  for (size_t i = 0; i < risultato.Righe.size(); ++i) {
    ModelloGriglia->ScriviRiga(static_cast<int>(i) + 1, risultato.Righe[i].Celle);
  }
  ProssimaRiga = static_cast<int>(risultato.Righe.size()) + 1;
  StatisticaElaborata = true;
  // "Cerchio" works at once on the first forecast, as in a grid whose first row is fixed.
  if (!risultato.Righe.empty()) ImpostaRigaCorrente(1);
}

void TFRMZuvizOdavez::BTNStopClick() {
  if (!InEsecuzione()) return;
  InterruzioneRichiesta = true;
  StatoPannello0->setText(QStringLiteral("Interruzione in corso, Attendere prego...."));
  StatoPannello0->repaint();
}

void TFRMZuvizOdavez::VisualizzaProgressBar(int massimo) {
  ProgressBar1->setFixedWidth(kLarghezzaBarra);
  ProgressBar1->setRange(1, qMax(1, massimo));
  ProgressBar1->reset();
  ProgressBar1->setEnabled(true);
  ProgressBar1->show();
}

void TFRMZuvizOdavez::NascondiProgressBar() {
  ProgressBar1->reset();
  ProgressBar1->hide();
  ProgressBar1->setEnabled(false);
}
