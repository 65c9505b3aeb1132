#include "app/paginaarchivio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDataWidgetMapper>
#include <QDir>
#include <QFocusEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include "app/delegatoarchivio.h"
#include "app/modelloarchivio.h"
#include "archive/appunti.h"
#include "archive/estrazione.h"
#include "archive/vista.h"
#include "engine/comuni.h"
#include "views/icone.h"
#include "views/servizi.h"

namespace {

constexpr const char* kNonCollegato =
    "Il Computer non è collegato ad Internet !!\r\rEffettuare la connessione e riprovare !!";
constexpr const char* kIndirizzoNonValido =
    "L'indirizzo Internet contenuto nel file aggiornamento non sembra essere valido\r\r"
    "Aggiornamento non effettuabile !!";
constexpr const char* kConfermaInserimento = "Confermi i dati inseriti ?";
constexpr const char* kConfermaModifica = "Confermi le modifiche ?";
constexpr const char* kConfermaCancellazione = " Confermi la cancellazione del record ?";
constexpr const char* kModificheInSospeso =
    "Ci sono estrazioni inserite o modificate che non sono ancora state salvate "
    "nell'archivio.\r\rSalvarle adesso ?";
constexpr const char* kDuranteElaborazione =
    "Durante un'elaborazione l'archivio non si può modificare.\r\r"
    "Ripetere \"Copia e Incolla Estrazione\" al termine dell'elaborazione.";


// A new draw is confirmed by Enter; a change to a stored draw rewrites history, so there
// Enter answers No.
int FlagsConferma(bool inserimento) {
  return inserimento ? kMessaggioConferma : kMessaggioConferma | kPredefinitoSecondo;
}

// One editor of a field, bound to its column of the draw model.
QLineEdit* CampoArchivio(const QString& nome, int larghezza, int lunghezza, QValidator* ammessi,
                         QWidget* genitore) {
  auto* campo = new QLineEdit(genitore);
  campo->setObjectName(nome);
  campo->setFixedWidth(larghezza);
  campo->setAlignment(Qt::AlignCenter);
  campo->setMaxLength(lunghezza);
  ammessi->setParent(campo);
  campo->setValidator(ammessi);
  campo->setReadOnly(true);
  return campo;
}

}  // namespace

TPaginaArchivio::TPaginaArchivio(const QString& cartella, QWidget* genitore)
    : QWidget(genitore), Cartella(cartella), VerificaConnessione([] { return ConnessoAInternet(); }) {
  setObjectName(QStringLiteral("PaginaArchivio"));
  auto* verticale = new QVBoxLayout(this);
  verticale->setContentsMargins(6, 4, 6, 6);
  verticale->setSpacing(4);
  CreaBarre();
  verticale->addWidget(Navigatore);
  verticale->addWidget(Navigatore2);
  CreaCorpo();
  // The editors are bound to the draw model; what is typed reaches the draw only when it
  // is posted or a question needs it, so leaving a box never changes the archive.
  ModelloEstrazioni = new TModelloArchivio(cartella, this);
  ModelloEstrazioni->setObjectName(QStringLiteral("ModelloArchivio"));
  Mappa = new QDataWidgetMapper(this);
  Mappa->setModel(ModelloEstrazioni);
  Mappa->setItemDelegate(new TDelegatoArchivio(Mappa));
  Mappa->setSubmitPolicy(QDataWidgetMapper::ManualSubmit);
  for (int c = 0; c < TModelloArchivio::kColonne; ++c) Mappa->addMapping(Editori[c], c);
  connect(ModelloEstrazioni, &TModelloArchivio::StatoCambiato, this,
          &TPaginaArchivio::AbilitaNavigatore);
  Mostra();
  // The clipboard watcher: every text copied anywhere reaches TestoCopiato, which only
  // looks at it after "Copia e Incolla Estrazione".
  connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this,
          &TPaginaArchivio::AppuntiCambiati);
}

void TPaginaArchivio::CreaBarre() {
  auto nuovaBarra = [this](const QString& nome) {
    auto* barra = new QToolBar(nome, this);
    barra->setObjectName(nome);
    barra->setIconSize(QSize(16, 16));
    barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return barra;
  };
  Navigatore = nuovaBarra(QStringLiteral("Navigatore"));
  NavInizio = Comando(Navigatore, QStringLiteral("Inizio"), QStringLiteral("Prima estrazione"),
                      TIcona::Inizio);
  NavPrec = Comando(Navigatore, QStringLiteral("Prec."), QStringLiteral("Estrazione precedente"),
                    TIcona::Precedente);
  NavSucc = Comando(Navigatore, QStringLiteral("Succ."), QStringLiteral("Estrazione successiva"),
                    TIcona::Successivo);
  NavFine = Comando(Navigatore, QStringLiteral("Fine"), QStringLiteral("Ultima estrazione"),
                    TIcona::Fine);
  Navigatore->addSeparator();
  NavNuovo = Comando(Navigatore, QStringLiteral("Nuovo"),
                     QStringLiteral("Nuova estrazione, con data e concorso proposti"), TIcona::Nuovo);
  NavElimina = Comando(Navigatore, QStringLiteral("Elimina"),
                       QStringLiteral("Elimina l'estrazione mostrata"), TIcona::Elimina);
  NavModifica = Comando(Navigatore, QStringLiteral("Modifica"),
                        QStringLiteral("Modifica l'estrazione mostrata"), TIcona::Modifica);
  Navigatore2 = nuovaBarra(QStringLiteral("Navigatore 2"));
  NavConferma = Comando(Navigatore2, QStringLiteral("Conferma"),
                        QStringLiteral("Registra l'estrazione inserita o modificata"),
                        TIcona::Conferma);
  NavAnnulla = Comando(Navigatore2, QStringLiteral("Annulla"),
                       QStringLiteral("Annulla l'inserimento o la modifica"), TIcona::Annulla);
  NavRicarica = Comando(Navigatore2, QStringLiteral("Ricarica"),
                        QStringLiteral("Rilegge l'archivio"), TIcona::Ricarica);
  auto* distanziatore = new QWidget(Navigatore2);
  distanziatore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Navigatore2->addWidget(distanziatore);
  Navigatore2->addSeparator();
  CopiaIncolla = Comando(
      Navigatore2, QStringLiteral("Copia e Incolla Estrazione"),
      QStringLiteral("Apre la pagina dei risultati: copiando la tabella dell'estrazione, "
                     "i numeri vengono letti e aggiunti all'archivio"),
      TIcona::Incolla);
  const std::pair<QAction*, const char*> nomi[] = {
      {NavInizio, "NavInizio"},     {NavPrec, "NavPrec"},         {NavSucc, "NavSucc"},
      {NavFine, "NavFine"},         {NavNuovo, "NavNuovo"},       {NavElimina, "NavElimina"},
      {NavModifica, "NavModifica"}, {NavConferma, "NavConferma"}, {NavAnnulla, "NavAnnulla"},
      {NavRicarica, "NavRicarica"}, {CopiaIncolla, "CopiaIncolla"}};
  for (const auto& [azione, nome] : nomi) azione->setObjectName(QString::fromLatin1(nome));

  // The navigator's own moves: before the first or after the last record the cursor
  // stays where it is; a draw being typed is concluded first.
  auto sposta = [this](void (TModelloArchivio::*passo)()) {
    return [this, passo] {
      if (!Pronta() || !ConcludiDigitazione()) return;
      Esegui([this, passo] { (ModelloEstrazioni->*passo)(); });
    };
  };
  connect(NavInizio, &QAction::triggered, this, sposta(&TModelloArchivio::Primo));
  connect(NavPrec, &QAction::triggered, this, sposta(&TModelloArchivio::Precedente));
  connect(NavSucc, &QAction::triggered, this, sposta(&TModelloArchivio::Successivo));
  connect(NavFine, &QAction::triggered, this, sposta(&TModelloArchivio::Ultimo));
  connect(NavNuovo, &QAction::triggered, this, &TPaginaArchivio::Nuovo);
  connect(NavElimina, &QAction::triggered, this, &TPaginaArchivio::Elimina);
  connect(NavModifica, &QAction::triggered, this, &TPaginaArchivio::Modifica);
  connect(NavConferma, &QAction::triggered, this, &TPaginaArchivio::Conferma);
  connect(NavAnnulla, &QAction::triggered, this, &TPaginaArchivio::Annulla);
  connect(NavRicarica, &QAction::triggered, this, &TPaginaArchivio::Ricarica);
  connect(CopiaIncolla, &QAction::triggered, this, &TPaginaArchivio::CopiaEIncolla);
}

void TPaginaArchivio::CreaCorpo() {
  auto* riquadro = new QFrame(this);
  riquadro->setFrameShape(QFrame::StyledPanel);
  auto* corpo = new QHBoxLayout(riquadro);
  corpo->setContentsMargins(10, 8, 10, 8);
  corpo->setSpacing(16);

  auto* estrazione = new QGridLayout();
  estrazione->setHorizontalSpacing(4);
  estrazione->setVerticalSpacing(3);
  auto* intestazione = new QHBoxLayout();
  intestazione->setSpacing(6);
  intestazione->addWidget(Etichetta(QStringLiteral("Concorso n."), riquadro, true));
  EditConcorso = CampoArchivio(QStringLiteral("EditConcorso"), 54, 5,
                               new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}"))),
                               riquadro);
  intestazione->addWidget(EditConcorso);
  intestazione->addSpacing(10);
  intestazione->addWidget(Etichetta(QStringLiteral("Del"), riquadro, true));
  EditData = CampoArchivio(QStringLiteral("EditData"), 96, 10,
                           new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9/]{0,10}"))),
                           riquadro);
  EditData->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
  intestazione->addWidget(EditData);
  intestazione->addStretch();
  estrazione->addLayout(intestazione, 0, 0, 1, 6);
  Editori[kOrdinaleEstraz] = EditData;
  Editori[kOrdinaleConcorso] = EditConcorso;
  QWidget* precedente = EditData;
  setTabOrder(EditConcorso, EditData);
  EditConcorso->installEventFilter(this);
  EditData->installEventFilter(this);
  for (int r = 0; r < kNumeroRuote; ++r) {
    auto* nome = Etichetta(QString::fromUtf8(NomiRuoteMaiuscoli[r]), riquadro, true);
    nome->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    estrazione->addWidget(nome, r + 1, 0);
    for (int p = 1; p <= 5; ++p) {
      auto* ammessi = new TValidatoreNumero;
      auto* e = CampoArchivio(QString::fromLatin1(CodiciRuote[r]) + QString::number(p), 38, 3,
                              ammessi, riquadro);
      // A zero left in a box shows as the empty box it means, still marked as typed so
      // that the stored number it replaced is not shown again.
      connect(e, &QLineEdit::editingFinished, e, [e, ammessi] {
        QString testo = e->text();
        ammessi->fixup(testo);
        if (testo == e->text()) return;
        const bool modificata = e->isModified();
        e->setText(testo);
        e->setModified(modificata);
      });
      // A key the box cannot take (a letter, a fourth digit) is not dropped unheard.
      connect(e, &QLineEdit::inputRejected, e, [] { SegnaleAcustico(kBeepPredefinito); });
      estrazione->addWidget(e, r + 1, p);
      setTabOrder(precedente, e);
      precedente = e;
      e->installEventFilter(this);
      EditNumeri[5 * r + p - 1] = e;
      Editori[OrdinaleCampo(r, p)] = e;
    }
  }
  corpo->addLayout(estrazione);

  // The caption's lines are laid out with blanks, so they read right only as a left-aligned
  // block; a button centres each line, so the caption is a label centred in the button.
  const QString didascalia = QStringLiteral(
      "Clicca qui ed aggiorna in modo automatico\n"
      "l'archivio del programma e utilizzalo subito \n"
      "           in tutte le sue metodologie");
  PulsanteAggiorna = new QPushButton(riquadro);
  PulsanteAggiorna->setAccessibleName(didascalia);
  auto* testoPulsante = new QLabel(didascalia, PulsanteAggiorna);
  testoPulsante->setObjectName(QStringLiteral("DidascaliaAggiorna"));
  testoPulsante->setAttribute(Qt::WA_TransparentForMouseEvents);
  auto* centro = new QHBoxLayout(PulsanteAggiorna);
  centro->addWidget(testoPulsante, 0, Qt::AlignCenter);
  PulsanteAggiorna->setObjectName(QStringLiteral("PulsanteAggiorna"));
  PulsanteAggiorna->setToolTip(
      QStringLiteral("Chiude il programma e avvia il programma di aggiornamento dell'archivio"));
  PulsanteAggiorna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PulsanteAggiorna->setMinimumHeight(120);
  PulsanteAggiorna->setStyleSheet(QStringLiteral(
      "QPushButton { background: #ffe135; border: 1px solid #c9a800; border-radius: 6px;"
      " padding: 8px; }"
      "QPushButton:hover { background: #ffea5c; }"
      "QPushButton:disabled { background: #fff0a0; }"
      "QLabel { font-weight: bold; color: #3a2f00; background: transparent; }"
      "QLabel:disabled { color: #6d6330; }"));
  PulsanteAggiorna->setEnabled(false);
  connect(PulsanteAggiorna, &QPushButton::clicked, this, &TPaginaArchivio::ChiediAggiornamento);
  // What the page waits for, in words: a new draw, an edit, a copied table.
  StatoArchivio = new QLabel(riquadro);
  StatoArchivio->setObjectName(QStringLiteral("StatoArchivio"));
  StatoArchivio->setWordWrap(true);
  StatoArchivio->setAlignment(Qt::AlignCenter);
  StatoArchivio->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
  // Room for three lines, so the button below does not move as the text changes.
  StatoArchivio->setMinimumHeight(3 * StatoArchivio->fontMetrics().lineSpacing());
  auto* destra = new QVBoxLayout();
  destra->addStretch(1);
  destra->addWidget(StatoArchivio);
  destra->addSpacing(8);
  destra->addWidget(PulsanteAggiorna, 3);
  destra->addStretch(1);
  corpo->addLayout(destra, 1);

  static_cast<QVBoxLayout*>(layout())->addWidget(riquadro, 1);
}

void TPaginaArchivio::ImpostaArchivio(TDatiArchivio* dati) {
  Dati = dati;
  InAttesaAppunti = false;
  ModelloEstrazioni->ImpostaArchivio(dati);
  Mostra();
}

void TPaginaArchivio::ImpostaEsecuzione(bool inEsecuzione) {
  InEsecuzione = inEsecuzione;
  // Only the look changes: a draw half typed stays in the editors for after the run.
  ModelloEstrazioni->ImpostaSolaLettura(inEsecuzione);
  AbilitaNavigatore();
}

void TPaginaArchivio::ImpostaVerificaConnessione(std::function<bool()> verifica) {
  VerificaConnessione = std::move(verifica);
}

bool TPaginaArchivio::Pronta() const {
  return Dati && ModelloEstrazioni->Aperto() && !InEsecuzione && !Occupata;
}

void TPaginaArchivio::Mostra() {
  ModelloEstrazioni->Allinea();
  const int riga = ModelloEstrazioni->RigaCorrente();
  if (riga >= 0) {
    Mappa->setCurrentIndex(riga);
  } else {
    for (QLineEdit* e : Editori) e->clear();
  }
  AbilitaNavigatore();
}

void TPaginaArchivio::AbilitaNavigatore() {
  const bool aperta = Dati && ModelloEstrazioni->Aperto() && !InEsecuzione;
  const TModelloArchivio::TComandi c = ModelloEstrazioni->ComandiAbilitati();
  NavInizio->setEnabled(c.Inizio);
  NavPrec->setEnabled(c.Prec);
  NavSucc->setEnabled(c.Succ);
  NavFine->setEnabled(c.Fine);
  NavNuovo->setEnabled(c.Nuovo);
  NavModifica->setEnabled(c.Modifica);
  NavConferma->setEnabled(c.Conferma);
  NavAnnulla->setEnabled(c.Annulla);
  NavElimina->setEnabled(c.Elimina);
  NavRicarica->setEnabled(c.Ricarica);
  CopiaIncolla->setEnabled(aperta);
  PulsanteAggiorna->setEnabled(aperta);

  const bool modifica = ModelloEstrazioni->InModifica();
  const bool scrivibile = aperta && modifica;
  for (QLineEdit* editor : Editori) {
    editor->setReadOnly(!scrivibile);
    // Stored draws look read-only; the draw being typed looks like a form to fill.
    QPalette colori = editor->palette();
    colori.setColor(QPalette::Base, scrivibile ? QColor(Qt::white) : QColor(0xf2, 0xf2, 0xf2));
    editor->setPalette(colori);
  }
  QString stato;
  if (aperta && InAttesaAppunti)
    stato = QStringLiteral("In attesa della tabella dell'estrazione: selezionarla nella pagina "
                           "dei risultati e copiarla.");
  else if (scrivibile && ModelloEstrazioni->InInserimento())
    stato = QStringLiteral("Nuova estrazione: scrivere i numeri, Invio passa al successivo; "
                           "dopo l'ultimo numero si conferma.");
  else if (scrivibile)
    stato = QStringLiteral("Modifica dell'estrazione: dopo l'ultimo numero si conferma.");
  StatoArchivio->setText(stato);
}

void TPaginaArchivio::FocusCampo(int colonna) {
  if (colonna < 0 || colonna >= TModelloArchivio::kColonne) return;
  // The page moving the focus away from NZ5 is no exit from it.
  const bool occupata = Occupata;
  Occupata = true;
  Editori[colonna]->setFocus(Qt::OtherFocusReason);
  Editori[colonna]->selectAll();
  Occupata = occupata;
}

void TPaginaArchivio::FocusPrimoNumero() { FocusCampo(OrdinaleCampo(BA, 1)); }

int TPaginaArchivio::Chiedi(const char* testo, int flags) {
  return Chiedi(QString::fromUtf8(testo), flags);
}

int TPaginaArchivio::Chiedi(const QString& testo, int flags) {
  const bool occupata = Occupata;
  Occupata = true;
  const int risposta = MostraMessaggio(testo, QString::fromUtf8(kTitoloAttenzione), flags);
  Occupata = occupata;
  return risposta;
}

bool TPaginaArchivio::Trasferisci() {
  if (!ModelloEstrazioni->InModifica()) return true;
  ModelloEstrazioni->AzzeraErrore();
  Mappa->submit();
  const QString errore = ModelloEstrazioni->ErroreScrittura();
  if (errore.isEmpty()) return true;
  // Refused as it is written: the value stays in its editor for correction.
  const bool occupata = Occupata;
  Occupata = true;
  Avvisa(errore);
  Occupata = occupata;
  FocusCampo(ModelloEstrazioni->ColonnaErrore());
  return false;
}

bool TPaginaArchivio::Esegui(const std::function<void()>& comando) {
  if (!Dati || !ModelloEstrazioni->Aperto() || InEsecuzione) return false;
  const uint64_t versione = Dati->DB.Versione();
  const bool occupata = Occupata;
  Occupata = true;
  bool riuscito = false;
  int daCorreggere = -1;
  try {
    comando();
    riuscito = true;
  } catch (const TErroreRegola& e) {
    daCorreggere = ModelloEstrazioni->ColonnaDaCorreggere();
    Avvisa(QString::fromStdString(LettiAppunti ? ConRigaCorta(e.what(), *LettiAppunti)
                                               : std::string(e.what())));
  } catch (const std::exception& e) {
    Avvisa(QString::fromUtf8(e.what()));
  }
  Occupata = occupata;
  Mostra();
  FocusCampo(daCorreggere);
  // TBArchivioAfterPost: the selection follows every post, delete and rollback.
  if (Dati && Dati->DB.Versione() != versione) emit ArchivioModificato();
  return riuscito;
}

bool TPaginaArchivio::ConcludiDigitazione() {
  TModelloArchivio& m = *ModelloEstrazioni;
  if (!m.InModifica()) return true;
  if (!Trasferisci()) return false;
  if (!m.Cambiata()) return Esegui([&m] { m.Annulla(); });
  const bool inserimento = m.InInserimento();
  SegnaleAcustico(kBeepAsterisco);
  const int risposta = Chiedi(inserimento ? kConfermaInserimento : kConfermaModifica,
                              FlagsConferma(inserimento));
  if (risposta == kRispostaSi) return Esegui([&m] {
      m.Registra();
      m.ConfermaTransazione();
    });
  if (risposta == kRispostaNo) return Esegui([&m] {
      m.Annulla();
      m.AnnullaTransazione();
    });
  return false;  // Cancel: the player goes on typing
}

void TPaginaArchivio::Nuovo() {
  if (!Pronta() || !ConcludiDigitazione()) return;
  if (Esegui([this] { ModelloEstrazioni->Nuovo(); })) FocusPrimoNumero();
}

void TPaginaArchivio::Elimina() {
  if (!Pronta() || Dati->TBArchivio.Vuota()) return;
  // Enter answers No: one stray key must not delete a draw. The question names the draw,
  // so that the player sees which one goes.
  const TEstrazione& e = Dati->TBArchivio.Corrente();
  const QString domanda = QString::fromUtf8(kConfermaCancellazione) +
                          QStringLiteral("\r\rEstrazione n. %1 del %2")
                              .arg(e.CONCORSO)
                              .arg(QString::fromStdString(DataInTesto(e.ESTRAZ)));
  const int risposta = Chiedi(domanda, kMessaggioConferma | kPredefinitoSecondo);
  if (risposta != kRispostaSi) return;
  Esegui([this] { ModelloEstrazioni->Elimina(); });
}

void TPaginaArchivio::Modifica() {
  if (!Pronta()) return;
  if (Esegui([this] { ModelloEstrazioni->Modifica(); })) FocusPrimoNumero();
}

void TPaginaArchivio::Conferma() {
  if (!Pronta() || !ModelloEstrazioni->InModifica() || !Trasferisci()) return;
  Esegui([this] { ModelloEstrazioni->Registra(); });
}

void TPaginaArchivio::Annulla() {
  if (!Pronta()) return;
  Esegui([this] { ModelloEstrazioni->Annulla(); });
}

void TPaginaArchivio::Ricarica() {
  if (!Pronta() || !ConcludiDigitazione()) return;
  Esegui([this] { ModelloEstrazioni->Ricarica(); });
}

void TPaginaArchivio::ConfermaDopoUltimoNumero() {
  if (!Pronta() || !ModelloEstrazioni->InModifica()) return;
  if (!Trasferisci()) return;
  const bool inserimento = ModelloEstrazioni->InInserimento();
  SegnaleAcustico(kBeepAsterisco);
  const int risposta = Chiedi(inserimento ? kConfermaInserimento : kConfermaModifica,
                              FlagsConferma(inserimento));
  TModelloArchivio& m = *ModelloEstrazioni;
  if (risposta == kRispostaSi) {
    // A draw the rule refuses stays, with the focus on what to correct.
    if (Esegui([&m] {
          m.Registra();
          m.ConfermaTransazione();
        }))
      FocusPrimoNumero();
  } else {
    Esegui([&m] {
      m.Annulla();
      m.AnnullaTransazione();
    });
    FocusPrimoNumero();
  }
}

bool TPaginaArchivio::ChiusuraConsentita() {
  if (!Dati || !Dati->DB.Connesso()) return true;
  if (Occupata) return false;
  // A run must not see the archive change under it; the window closes only once the run
  // has stopped, and asks again then.
  if (InEsecuzione) return true;
  TModelloArchivio& m = *ModelloEstrazioni;
  if (!Trasferisci()) return false;
  const bool cambiata = m.Cambiata();
  const bool inSospeso = cambiata || Dati->DB.TransazioneConModifiche();
  int risposta = kRispostaNo;  // nothing to keep: whatever is open is dropped
  if (inSospeso) {
    SegnaleAcustico(kBeepAsterisco);
    // Enter answers Cancel: nothing is saved or dropped and the program stays open.
    risposta = Chiedi(kModificheInSospeso, kMessaggioConferma | kPredefinitoTerzo);
    if (risposta != kRispostaSi && risposta != kRispostaNo) return false;
  }
  return Esegui([&m, cambiata, risposta] {
    if (risposta == kRispostaSi) {
      // A draw the rule refuses is neither saved nor dropped: the program stays open on it.
      if (cambiata) m.Registra();
      m.Annulla();
      m.ConfermaTransazione();
    } else {
      m.Annulla();
      m.AnnullaTransazione();
    }
  });
}

void TPaginaArchivio::ChiediAggiornamento() {
  if (!Pronta()) return;
  // The updater rewrites the archive and this program ends: nothing may be left unsaved.
  if (!ChiusuraConsentita()) return;
  emit AggiornamentoRichiesto();
}

void TPaginaArchivio::SvuotaAppunti() { QGuiApplication::clipboard()->clear(); }

void TPaginaArchivio::CopiaEIncolla() {
  if (!Pronta()) return;
  if (!VerificaConnessione || !VerificaConnessione()) {
    Avvisa(QString::fromUtf8(kNonCollegato));
    return;
  }
  SvuotaAppunti();
  const std::string cartella = QDir::toNativeSeparators(Cartella).toStdString();
  const QString indirizzo = QString::fromStdString(LeggiIndirizzo(cartella)).trimmed();
  // Only a web page is opened: the address is never handed to a program to run.
  const QUrl pagina = QUrl::fromUserInput(indirizzo);
  const QString schema = pagina.scheme().toLower();
  if (indirizzo.isEmpty() || !pagina.isValid() ||
      (schema != QLatin1String("http") && schema != QLatin1String("https"))) {
    Avvisa(QString::fromUtf8(kIndirizzoNonValido));
    return;
  }
  if (!ApriDocumento(pagina)) {
    Avvisa(QStringLiteral("Impossibile aprire nel browser la pagina\r%1\r\r"
                          "Aprirla a mano e copiarne la tabella dell'estrazione: verrà letta lo "
                          "stesso.")
               .arg(pagina.toString()));
  }
  InAttesaAppunti = true;
  AbilitaNavigatore();
}

void TPaginaArchivio::AppuntiCambiati() {
  const QMimeData* dati = QGuiApplication::clipboard()->mimeData();
  if (!dati || !dati->hasText()) return;
  const QString testo = dati->text();
  if (!testo.isEmpty()) TestoCopiato(testo);
}

void TPaginaArchivio::TestoCopiato(const QString& testo) {
  // A text that arrives while a message box waits is left for the next copy.
  if (!InAttesaAppunti || Occupata) return;
  InAttesaAppunti = false;
  AbilitaNavigatore();
  if (!Dati || InEsecuzione) {
    Avvisa(QString::fromUtf8(kDuranteElaborazione));
    return;
  }
  TNumeriAppunti numeri;
  TLettiAppunti letti{};
  try {
    numeri = LeggiAppunti(testo.toStdString(), &letti);
  } catch (const TErroreAppunti& e) {
    Avvisa(QString::fromUtf8(e.what()));
    return;
  }
  // The same table copied twice would make a second draw with the same numbers: the
  // player says whether that is meant, knowing which draw it repeats.
  const auto& memorizzate = Dati->DB.Estrazioni();
  if (const int uguale = EstrazioneUguale(memorizzate, numeri); uguale >= 0) {
    const TEstrazione& e = memorizzate[uguale];
    SegnaleAcustico(kBeepAsterisco);
    const QString domanda =
        QStringLiteral("La tabella copiata ha gli stessi numeri dell'estrazione n. %1 del %2, "
                       "già in archivio.\r\rAggiungerla lo stesso come nuova estrazione ?")
            .arg(e.CONCORSO)
            .arg(QString::fromStdString(DataInTesto(e.ESTRAZ)));
    // Enter answers No: a table copied twice by mistake adds nothing.
    if (Chiedi(domanda, kMessaggioConferma | kPredefinitoSecondo) != kRispostaSi) {
      SvuotaAppunti();
      return;
    }
  }
  // A draw being typed is concluded first, never posted by the new one.
  if (!ConcludiDigitazione()) return;
  TModelloArchivio& m = *ModelloEstrazioni;
  if (!Esegui([&m] { m.Nuovo(); })) return;
  const int riga = m.RigaCorrente();
  m.AzzeraErrore();
  for (int k = 0; k < 55; ++k) {
    if (m.setData(m.index(riga, OrdinaleCampo(BA, 1) + k), numeri[k])) continue;
    // The draw stays open for correction, on the number refused; a short line is named,
    // since the player never typed the 0 refused.
    const std::string corta = RigaCorta(k / 5, letti);
    Avvisa(corta.empty() ? m.ErroreScrittura()
                         : m.ErroreScrittura() + QLatin1Char('\r') + QString::fromStdString(corta));
    FocusCampo(m.ColonnaErrore());
    return;
  }
  // The rule's refusal of the draw names a line that was short.
  LettiAppunti = letti;
  ConfermaDopoUltimoNumero();
  LettiAppunti.reset();
  SvuotaAppunti();
}

// Enter moves from editor to editor, as a player typing a draw expects; leaving the last
// one asks to confirm the draw.
bool TPaginaArchivio::eventFilter(QObject* oggetto, QEvent* evento) {
  auto* editor = qobject_cast<QLineEdit*>(oggetto);
  if (editor && evento->type() == QEvent::KeyPress) {
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  } else if (editor == EditNumeri[54] && evento->type() == QEvent::FocusOut && !Occupata) {
    // Another window taking the focus (a message box, the browser) is no exit.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason)
      ConfermaDopoUltimoNumero();
  }
  return QWidget::eventFilter(oggetto, evento);
}
