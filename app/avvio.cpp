// Start-up, shutdown, keyboard, method selection and the updater button of the main window.
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QTableView>
#include <QTabWidget>
#include <QToolButton>

#include <cstdio>

#include "app/finestraprincipale.h"
#include "app/impostazioni.h"
#include "app/informazioni.h"
#include "app/paginaarchivio.h"
#include "app/piattaforma.h"
#include "views/servizi.h"
#include "elaboration/selezione.h"
#include "views/cerchio.h"
#include "views/grafici.h"
#include "views/griglia.h"
#include "views/icone.h"
#include "views/sistema.h"
#include "report/stampereport.h"
#include "views/stampante.h"
#include "views/verificaesiti.h"
#include "archive/data.h"

namespace {

constexpr const char* kMessaggioFormatoData =
    "La Nuova Quintaria ha rilevato che il formato della data di Windows\r"
    "non ha l'anno con 4 cifre. La Nuova Quintaria ha già provveduto \r"
    "a modificare le impostazioni di Windows. E' necessario adesso \r"
    "far ripartire La Nuova Quintaria !!";


QString Testo(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

void TFRMZuvizOdavez::showEvent(QShowEvent* evento) {
  QMainWindow::showEvent(evento);
  if (Avviata) return;
  Avviata = true;
  FormShow();
}

void TFRMZuvizOdavez::FormShow() {
  // Text copied before the start must not count as a draw to import.
  QGuiApplication::clipboard()->clear();
  if (!ControllaFormatoData()) {
    RichiediTerminazione();
  } else {
    TeThemePageControl1->setCurrentIndex(0);
    NascondiProgressBar();
    SostituisciProgrammaInAttesa(Cartella());
    if (!ApriArchivioApplicazione()) {
      RichiediTerminazione();
    } else {
      MetodoSelezionato = 1;
      AssegnaMetodo();
      StatisticaElaborata = false;
      MargineCerchio = 25;
      Geometria.Margine = MargineCerchio;
      AzzeraPuntiFigura();
      FinestraMostrata = true;
      GroupEstrazioni->button(0)->setChecked(true);
      GroupVincite->button(0)->setChecked(true);
      GroupEstrazioniClick();
      PaginaArchivio->ImpostaArchivio(SessioneApplicazione->Dati());
      AbilitaPulsanti(false);
    }
  }
  TeThemePageControl1->setCurrentIndex(0);
}

bool TFRMZuvizOdavez::ControllaFormatoData() {
  if (FormatoDataBreve(Cartella()) == QLatin1String(kFormatoDataRichiesto)) return true;
  // The setting is corrected for the next start; this run keeps what it read.
  if (ImpostaFormatoDataBreve(Cartella(), QString::fromLatin1(kFormatoDataRichiesto))) {
    ErroreAvvio(QString::fromUtf8(kMessaggioFormatoData));
    return false;
  }
  // Saying "corrected" at every start without ever starting would help nobody: the dates
  // are formatted by the program itself, so it can run with the right format anyway.
  ErroreAvvio(QStringLiteral("Il formato della data impostato in %1 non ha l'anno con 4 cifre e non "
                             "può essere corretto: il file non è scrivibile.\r"
                             "La Nuova Quintaria usa comunque il formato gg/mm/aaaa.")
                  .arg(QDir(Cartella()).filePath(QString::fromLatin1(kFileImpostazioni))));
  return true;
}

// A start-up failure is also written to standard error: with no visible screen the
// message box alone would leave nothing to read.
void TFRMZuvizOdavez::ErroreAvvio(const QString& testo) {
  // Without a screen the message service writes it there itself.
  if (!SchermoInvisibile()) {
    QString riga = testo;
    riga.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    fprintf(stderr, "%s\n", riga.toLocal8Bit().constData());
    fflush(stderr);
  }
  Avvisa(testo);
}

// The session opens the archive and makes the run's engine on it; on a failure neither
// is there and the message says why.
bool TFRMZuvizOdavez::ApriArchivioApplicazione() {
  QString errore;
  if (SessioneApplicazione->ApriArchivio(&errore)) return true;
  ErroreAvvio(errore);
  return false;
}

void TFRMZuvizOdavez::RichiediTerminazione() {
  Terminazione = true;
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void TFRMZuvizOdavez::closeEvent(QCloseEvent* evento) {
  if (!Chiusa && !PaginaArchivio->ChiusuraConsentita()) {
    evento->ignore();
    return;
  }
  if (InEsecuzione()) {
    // The run ends at its next check and the window closes then: never a frozen window.
    SessioneApplicazione->Interrompi();
    ChiusuraInAttesa = true;
    StatoPannello0->setText(QStringLiteral("Interruzione in corso, Attendere prego...."));
    evento->ignore();
    return;
  }
  FormClose();
  evento->accept();
}

void TFRMZuvizOdavez::FormClose() {
  if (Chiusa) return;
  Chiusa = true;
  emit ChiusuraInCorso();
  PaginaArchivio->ImpostaArchivio(nullptr);
  SessioneApplicazione->ChiudiArchivio();
}

void TFRMZuvizOdavez::BtnEsciClick() { close(); }

void TFRMZuvizOdavez::ApriHelp() {
  // The player's page, else the one installed with the program.
  const QString pagina = PaginaGuida(Cartella());
  if (ApriDocumento(QUrl::fromLocalFile(pagina))) return;
  Avvisa(QStringLiteral("Impossibile aprire la guida: nessun programma per le pagine web è "
                        "disponibile.\rLa guida si trova in:\r%1")
             .arg(QDir::toNativeSeparators(pagina)));
}

void TFRMZuvizOdavez::dxBarButton20Click() { ApriHelp(); }

void TFRMZuvizOdavez::dxBarButton19Click() { FRMInformazioni->exec(); }

void TFRMZuvizOdavez::dxBarButton21Click() {
  TFrmImpostazioni impostazioni(Cartella(), this);
  impostazioni.exec();
}
const TRisultatoElaborazione& TFRMZuvizOdavez::UltimoRisultato() const {
  static const TRisultatoElaborazione kNessuno;
  const auto& ultima = SessioneApplicazione->Ultima();
  return ultima ? ultima->Risultato : kNessuno;
}

bool TFRMZuvizOdavez::UltimaInterrotta() {
  const auto& ultima = SessioneApplicazione->Ultima();
  if (!ultima || !ultima->Interrotta()) return false;
  Avvisa(QStringLiteral("L'ultima elaborazione è stata interrotta: le previsioni non sono state "
                        "calcolate.\rPremere \"Esegui\" per elaborarle."));
  return true;
}

TMetodo TFRMZuvizOdavez::MetodoRisultati() const {
  const auto& ultima = SessioneApplicazione->Ultima();
  return ultima ? ultima->Impostazioni.Metodo : MetodoSelezionato;
}

// The results commands show the last run carried out, whatever the controls say now.
void TFRMZuvizOdavez::ToolbarButton973Click() {
  if (UltimaInterrotta()) return;
  const auto& ultima = SessioneApplicazione->Ultima();
  if (!ultima) {
    FRMVerificaEsiti->Apri(TFRMVerificaEsiti::DatiDa({}, MetodoSelezionato, QString()),
                           StatisticaElaborata);
    return;
  }
  const TRiepilogoElaborazione& imp = ultima->Impostazioni;
  const bool seconda = imp.Seconda.Tipo != TSceltaRuota::TTipo::Nessuna;
  FRMVerificaEsiti->Apri(
      TFRMVerificaEsiti::DatiDa(ultima->Risultato, imp.Metodo, Testo(TestoScelta(imp.Prima)),
                                seconda ? Testo(TestoScelta(imp.Seconda)) : QString()),
      StatisticaElaborata);
}

void TFRMZuvizOdavez::ToolbarButton975Click() {
  if (UltimaInterrotta()) return;
  const auto& ultima = SessioneApplicazione->Ultima();
  TFRMGrafici::Apri(RigheGriglia(), MetodoRisultati(),
                    ultima ? TestoRuoteElaborate(ultima->Impostazioni) : std::string(), this);
}

void TFRMZuvizOdavez::BTNSistemaClick() {
  if (UltimaInterrotta()) return;
  const int riga = RigaCorrente();
  TFRMSistema::Apri(riga >= 1 ? &ModelloGriglia->Riga(riga) : nullptr, StatisticaElaborata,
                    MetodoRisultati(), this);
}

TIntestazioneCicloAltre TFRMZuvizOdavez::IntestazioneStampa() const {
  TIntestazioneCicloAltre intestazione;
  if (const auto& ultima = SessioneApplicazione->Ultima()) {
    intestazione = TStampaCicloAltre::Intestazione(ultima->Impostazioni);
  } else {
    // Before any run the page's settings are all there is to repeat.
    intestazione.NomeMetodo = QString::fromUtf8(NomeMetodo(MetodoSelezionato));
    intestazione.AggiornateAl = RxLabel7->text();
    intestazione.Estrazione = Combobox1->currentText();
    intestazione.Gioco = SpinEdit2->value();
    intestazione.PrimaRuota = ComboBox2->currentText();
    intestazione.SecondaRuota = ComboBox3->currentText();
    intestazione.Verifica = SpinEdit3->value();
  }
  return intestazione;
}

void TFRMZuvizOdavez::BTNStampaClick() {
  if (UltimaInterrotta()) return;
  const std::vector<TCelleGriglia> righe = ModelloGriglia->CelleDati();
  StampaConDialogo(TStampaCicloAltre::Geometria(),
                   TStampaCicloAltre::Contenuto(IntestazioneStampa(), righe), this);
}

void TFRMZuvizOdavez::SelezionaMetodo(int metodo) {
  if (InEsecuzione()) return;
  MetodoSelezionato = static_cast<TMetodo>(metodo);
  AssegnaMetodo();
}

void TFRMZuvizOdavez::AssegnaMetodo() {
  const QString nome = QString::fromUtf8(NomeMetodo(MetodoSelezionato));
  setWindowTitle(QStringLiteral("LA NUOVA QUINTARIA - ") + nome);
  LabelMetodo->setText(nome);
  static const QIcon libero = Icona(TIcona::MetodoLibero);
  static const QIcon scelto = Icona(TIcona::MetodoScelto);
  for (int k = 1; k <= kNumeroMetodi; ++k) {
    QToolButton* b = PulsantiMetodo[k - 1];
    const bool premuto = k == MetodoSelezionato;
    b->setChecked(premuto);
    b->setIcon(premuto ? scelto : libero);
  }
  TeThemePageControl1->setCurrentIndex(1);
}

void TFRMZuvizOdavez::AbilitaPulsanti(bool abilitato) {
  for (QAction* a : {BTNStop, ToolbarButton973, ToolbarButton975, ToolbarButton974, BTNStampa}) {
    a->setEnabled(abilitato);
  }
  BTNSistema->setEnabled(abilitato && MetodoValido(MetodoSelezionato) &&
                         DescrizioneMetodo(MetodoSelezionato).HaSistema);
  ApplicaStatoEsecuzione();
}

void TFRMZuvizOdavez::TeThemePageControl1Change(int pagina) {
  if (!FinestraMostrata) return;
  AbilitaPulsanti(pagina != 0);
}

// While a run works, nothing may change what it reads or shows; "Interrompi" stays.
void TFRMZuvizOdavez::ApplicaStatoEsecuzione() {
  const bool libero = !InEsecuzione();
  ToolbarButton971->setEnabled(libero);
  for (QToolButton* b : PulsantiMetodo) b->setEnabled(libero);
  PannelloImpostazioni->setEnabled(libero);
  if (!libero) {
    for (QAction* a : {ToolbarButton973, ToolbarButton975, ToolbarButton974, BTNSistema, BTNStampa}) {
      a->setEnabled(false);
    }
    BTNStop->setEnabled(true);
  }
  PaginaArchivio->ImpostaEsecuzione(!libero);
}

void TFRMZuvizOdavez::GroupEstrazioniClick() {
  TDatiArchivio* Dati = SessioneApplicazione->Dati();
  if (!Dati || InEsecuzione()) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (!Dati->TBArchivio.Vuota()) RxLabel7->setText(Testo(Dati->TBArchivio.CampoTesto(0)));
  const TSelezione selezione = GroupEstrazioni->checkedId() == 1 ? TSelezione::UltimaDelMese
                                                                 : TSelezione::QuindiciDelMese;
  const std::vector<std::string> voci = ::GroupEstrazioniClick(*Dati, selezione);
  QStringList elenco;
  elenco.reserve(static_cast<int>(voci.size()));
  for (const std::string& v : voci) elenco << Testo(v);
  Combobox1->clear();
  Combobox1->addItems(elenco);
  if (!elenco.isEmpty()) Combobox1->setCurrentIndex(0);
  QApplication::restoreOverrideCursor();
}

// The yellow button of the archive page: the updater writes the archive, so this window
// lets go of it and ends. A missing updater must not leave the player with no window.
void TFRMZuvizOdavez::LMDButton1Click() {
  if (InEsecuzione() || !SessioneApplicazione->Dati()) return;
  const QString programma = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("zuntek"));
  if (!QFileInfo(programma).isExecutable()) {
    Avvisa(QStringLiteral("Il programma di aggiornamento dell'archivio non è stato trovato:\r%1")
               .arg(programma));
    return;
  }
  Griglia->setUpdatesEnabled(false);
  PaginaArchivio->ImpostaArchivio(nullptr);
  SessioneApplicazione->ChiudiArchivio();
  if (!QProcess::startDetached(programma, {QStringLiteral("--cartella"), Cartella()})) {
    Griglia->setUpdatesEnabled(true);
    Avvisa(QStringLiteral("Impossibile avviare il programma di aggiornamento dell'archivio:\r%1")
               .arg(programma));
    if (!ApriArchivioApplicazione()) {
      RichiediTerminazione();
      return;
    }
    GroupEstrazioniClick();
    PaginaArchivio->ImpostaArchivio(SessioneApplicazione->Dati());
    return;
  }
  close();
}
