// "Esegui" and "Interrompi": the session runs the command on a worker thread; the window
// empties the grid when it starts and shows what it reports.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>

#include "app/finestraprincipale.h"
#include "elaboration/selezione.h"
#include "views/cerchio.h"
#include "views/griglia.h"
#include "views/servizi.h"

namespace {
constexpr int kLarghezzaBarra = 300;
}  // namespace

std::optional<TImpostazioniElaborazione> TFRMZuvizOdavez::ImpostazioniCorrenti(
    QString* avviso) const {
  TImpostazioniElaborazione imp;
  imp.Metodo = MetodoSelezionato;
  const std::string rifiuto =
      LeggiScelte(ComboBox2->currentText().toStdString(), ComboBox3->currentText().toStdString(),
                  Combobox1->currentText().toStdString(), imp);
  if (!rifiuto.empty()) {
    if (avviso) *avviso = QString::fromStdString(rifiuto);
    return std::nullopt;
  }
  imp.Verifica = SpinEdit3->value();
  imp.Gioco = SpinEdit2->value();
  imp.Selezione = GroupEstrazioni->checkedId() == 1 ? TSelezione::UltimaDelMese
                                                    : TSelezione::QuindiciDelMese;
  imp.Vincite = GroupVincite->checkedId() == 1 ? TVincite::Multiple : TVincite::Singole;
  return imp;
}

void TFRMZuvizOdavez::ToolbarButton971Click() {
  QString avviso;
  const auto impostazioni = ImpostazioniCorrenti(&avviso);
  if (!impostazioni) {
    // A chooser's typed text that names no wheel or date: refused before anything of the
    // last run is touched. The command still ends as a run does, after the click returns.
    Avvisa(avviso);
    QMetaObject::invokeMethod(this, [this] { emit ElaborazioneTerminata(); }, Qt::QueuedConnection);
    return;
  }
  if (SessioneApplicazione->Avvia(*impostazioni)) ApplicaStatoEsecuzione();
}

// The session has taken its snapshot and is about to run: nothing of the last run stays
// on the page.
void TFRMZuvizOdavez::InizioEsecuzione() {
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  PaintBox1->update();
  ModelloGriglia->Azzera();
  StatoPannello0->clear();
}

void TFRMZuvizOdavez::FineEsecuzione(const TFineElaborazione& fine) {
  NascondiProgressBar();
  StatoPannello0->clear();
  if (!fine.Errore.empty()) {
    Avvisa(QString::fromStdString(fine.Errore));
  } else if (fine.Rifiutata()) {
    Avvisa(QString::fromStdString(fine.Risultato.Avviso));
  } else {
    MostraRisultato(fine.Risultato);
    if (fine.Risultato.Esito == TRisultatoElaborazione::TEsitoComando::Interrotta) {
      StatoPannello0->setText(QStringLiteral("Elaborazione interrotta dall'utente: "
                                             "le previsioni non sono state calcolate."));
    } else {
      AvvisoEstrazioneScelta();
    }
  }
  TeThemePageControl1->setCurrentIndex(1);
  AbilitaPulsanti(TeThemePageControl1->currentIndex() != 0);
  BTNStop->setEnabled(false);
  ToolbarButton973->setEnabled(true);
  emit ElaborazioneTerminata();
  if (ChiusuraInAttesa) close();
}

// A date typed in the chooser that is none of its draws runs on the draw the rule picks:
// the window says which, as the command line does.
void TFRMZuvizOdavez::AvvisoEstrazioneScelta() {
  const auto& ultima = SessioneApplicazione->Ultima();
  if (!ultima) return;
  const auto& chiesta = ultima->Richiesta.Estrazione;
  if (!chiesta || chiesta->Data == ultima->Impostazioni.Data) return;
  const QString scritta = Combobox1->currentText().trimmed();
  const QString eseguita = QString::fromStdString(TestoEstrazione(ultima->Impostazioni));
  const QString testo = QStringLiteral("\"%1\" non è tra le estrazioni selezionabili: elaborata "
                                       "l'estrazione %2.")
                            .arg(scritta, eseguita);
  StatoPannello0->setText(testo);
  MostraMessaggio(testo, QString::fromLatin1(kTitoloAttenzione), kMessaggioInformazione);
}

void TFRMZuvizOdavez::MostraRisultato(const TRisultatoElaborazione& risultato) {
  // The rows already arrived one by one; writing them again from the result keeps the
  // grid exact whatever happened to the queue.
  for (size_t i = 0; i < risultato.Righe.size(); ++i) {
    ModelloGriglia->ScriviRiga(static_cast<int>(i) + 1, risultato.Righe[i]);
  }
  StatisticaElaborata = true;
  // "Cerchio" works at once on the first forecast, as in a grid whose first row is fixed.
  if (!risultato.Righe.empty()) ImpostaRigaCorrente(1);
}

void TFRMZuvizOdavez::BTNStopClick() {
  if (!InEsecuzione()) return;
  SessioneApplicazione->Interrompi();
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
