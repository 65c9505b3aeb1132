#include "app/paginaarchivio.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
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

#include "archive/appunti.h"
#include "archive/archivio.h"
#include "archive/estrazione.h"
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

constexpr const char* kOrdinale = "ordinale";

QString Testo(const std::string& s) { return QString::fromStdString(s); }


// One editor of a field; the text it accepts is checked again when it is written.
QLineEdit* CampoArchivio(const QString& nome, int ordinale, int larghezza, int lunghezza,
                         const QString& ammessi, QWidget* genitore) {
  auto* campo = new QLineEdit(genitore);
  campo->setObjectName(nome);
  campo->setProperty(kOrdinale, ordinale);
  campo->setFixedWidth(larghezza);
  campo->setAlignment(Qt::AlignCenter);
  campo->setMaxLength(lunghezza);
  campo->setValidator(new QRegularExpressionValidator(QRegularExpression(ammessi), campo));
  campo->setReadOnly(true);
  return campo;
}

int Ordinale(const QLineEdit* editor) { return editor->property(kOrdinale).toInt(); }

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
  AbilitaNavigatore();
  // The clipboard watcher: every text copied anywhere reaches ClipViewText, which only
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
  // stays where it is.
  connect(NavInizio, &QAction::triggered, this,
          [this] { Navigatore1Click([this] { Dati->TBArchivio.Primo(); }); });
  connect(NavPrec, &QAction::triggered, this, [this] {
    Navigatore1Click([this] {
      Dati->TBArchivio.Precedente();
      if (Dati->TBArchivio.InizioFile()) Dati->TBArchivio.Primo();
    });
  });
  connect(NavSucc, &QAction::triggered, this, [this] {
    Navigatore1Click([this] {
      Dati->TBArchivio.Successivo();
      if (Dati->TBArchivio.FineFile()) Dati->TBArchivio.Ultimo();
    });
  });
  connect(NavFine, &QAction::triggered, this,
          [this] { Navigatore1Click([this] { Dati->TBArchivio.Ultimo(); }); });
  connect(NavNuovo, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavInsert1Click);
  connect(NavElimina, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavDelete1Click);
  connect(NavModifica, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavEdit1Click);
  connect(NavConferma, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavPost1Click);
  connect(NavAnnulla, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavCancel1Click);
  connect(NavRicarica, &QAction::triggered, this, &TPaginaArchivio::dxBarDBNavRefresh1Click);
  connect(CopiaIncolla, &QAction::triggered, this, &TPaginaArchivio::TeThemeButton1Click);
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
  intestazione->addWidget(Etichetta(QStringLiteral("Concorso n."), riquadro, true));
  EditConcorso = CampoArchivio(QStringLiteral("EditConcorso"), kOrdinaleConcorso, 54, 5,
                               QStringLiteral("\\d{0,5}"), riquadro);
  intestazione->addWidget(EditConcorso);
  intestazione->addSpacing(10);
  intestazione->addWidget(Etichetta(QStringLiteral("Del"), riquadro, true));
  EditData = CampoArchivio(QStringLiteral("EditData"), kOrdinaleEstraz, 96, 10,
                           QStringLiteral("[0-9/]{0,10}"), riquadro);
  EditData->setPlaceholderText(QStringLiteral("gg/mm/aaaa"));
  intestazione->addWidget(EditData);
  intestazione->addStretch();
  estrazione->addLayout(intestazione, 0, 0, 1, 6);
  QWidget* precedente = EditData;
  setTabOrder(EditConcorso, EditData);
  EditConcorso->installEventFilter(this);
  EditData->installEventFilter(this);
  for (int r = 0; r < kNumeroRuote; ++r) {
    auto* nome = Etichetta(QString::fromUtf8(NomiRuoteMaiuscoli[r]), riquadro, true);
    nome->setStyleSheet(QStringLiteral("color: #1f4e9c;"));
    estrazione->addWidget(nome, r + 1, 0);
    for (int p = 1; p <= 5; ++p) {
      auto* e = CampoArchivio(QString::fromLatin1(CodiciRuote[r]) + QString::number(p),
                              OrdinaleCampo(r, p), 38, 3, QStringLiteral("\\d{0,3}"), riquadro);
      estrazione->addWidget(e, r + 1, p);
      setTabOrder(precedente, e);
      precedente = e;
      e->installEventFilter(this);
      EditNumeri[5 * r + p - 1] = e;
    }
  }
  corpo->addLayout(estrazione);

  PulsanteAggiorna = new QPushButton(
      QStringLiteral("Clicca qui ed aggiorna in modo automatico\n"
                     "l'archivio del programma e utilizzalo subito \n"
                     "           in tutte le sue metodologie"),
      riquadro);
  PulsanteAggiorna->setObjectName(QStringLiteral("PulsanteAggiorna"));
  PulsanteAggiorna->setToolTip(
      QStringLiteral("Chiude il programma e avvia il programma di aggiornamento dell'archivio"));
  PulsanteAggiorna->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  PulsanteAggiorna->setMinimumHeight(120);
  PulsanteAggiorna->setStyleSheet(QStringLiteral(
      "QPushButton { background: #ffe135; border: 1px solid #c9a800; border-radius: 6px;"
      " font-weight: bold; color: #3a2f00; padding: 8px; }"
      "QPushButton:hover { background: #ffea5c; }"
      "QPushButton:disabled { background: #fff0a0; color: #6d6330; }"));
  PulsanteAggiorna->setEnabled(false);
  connect(PulsanteAggiorna, &QPushButton::clicked, this, &TPaginaArchivio::LMDButton1Click);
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
  if (Dati && Dati != dati) Dati->TBArchivio.ImpostaEventi({});
  Dati = dati;
  InAttesaAppunti = false;
  ImpostaEventi();
  MostraEstrazioneArchivio();
}

void TPaginaArchivio::ImpostaEventi() {
  if (!Dati) return;
  TEventiVista eventi;
  // TBArchivioBeforeInsert: a transaction, then the date and contest after the current draw.
  eventi.PrimaDiInserire = [this] {
    const std::string cartella = QDir::toNativeSeparators(Cartella).toStdString();
    Proposta = TBArchivioBeforeInsert(Dati->DB, Dati->TBArchivio, cartella);
  };
  // TBArchivioNewRecord.
  eventi.NuovoRecord = [this] {
    TBArchivioNewRecord(Dati->TBArchivio, Proposta);
    FocusPrimoNumero();
  };
  // TBArchivioAfterPost follows every command that changed the archive (Esegui).
  Dati->TBArchivio.ImpostaEventi(eventi);
}

void TPaginaArchivio::ImpostaEsecuzione(bool inEsecuzione) {
  InEsecuzione = inEsecuzione;
  MostraEstrazioneArchivio();
}

void TPaginaArchivio::ImpostaVerificaConnessione(std::function<bool()> verifica) {
  VerificaConnessione = std::move(verifica);
}

bool TPaginaArchivio::InModifica() const {
  if (!Dati) return false;
  const TStatoVista s = Dati->TBArchivio.Stato();
  return s == TStatoVista::Inserimento || s == TStatoVista::Modifica;
}

void TPaginaArchivio::MostraEstrazioneArchivio() {
  const bool aperta = Dati && Dati->TBArchivio.Aperta();
  const bool presente =
      aperta && (InModifica() || (!Dati->TBArchivio.Vuota() && Dati->TBArchivio.IndiceCorrente() >= 0));
  const bool scrivibile = aperta && InModifica() && !InEsecuzione;
  auto mostra = [&](QLineEdit* editor) {
    editor->setText(presente ? Testo(Dati->TBArchivio.CampoTesto(Ordinale(editor))) : QString());
    editor->setReadOnly(!scrivibile);
    // Typing over the number in the focus replaces it.
    if (editor->hasFocus()) editor->selectAll();
    // Stored draws look read-only; the draw being typed looks like a form to fill.
    QPalette colori = editor->palette();
    colori.setColor(QPalette::Base, scrivibile ? QColor(Qt::white) : QColor(0xf2, 0xf2, 0xf2));
    editor->setPalette(colori);
  };
  mostra(EditConcorso);
  mostra(EditData);
  for (QLineEdit* e : EditNumeri) mostra(e);
  AbilitaNavigatore();
}

void TPaginaArchivio::AbilitaNavigatore() {
  const bool aperta = Dati && Dati->TBArchivio.Aperta() && !InEsecuzione;
  const bool modifica = aperta && InModifica();
  const bool vuota = !aperta || Dati->TBArchivio.Vuota();
  // A new draw stands after the last one.
  const bool inserimento = aperta && Dati->TBArchivio.Stato() == TStatoVista::Inserimento;
  const int indice = aperta ? Dati->TBArchivio.IndiceCorrente() : -1;
  const int ultimo = aperta ? Dati->TBArchivio.NumeroRecord() - 1 : -1;
  const bool inizio = vuota || (!inserimento && indice <= 0);
  const bool fine = vuota || inserimento || indice >= ultimo;
  NavInizio->setEnabled(aperta && !inizio);
  NavPrec->setEnabled(aperta && !inizio);
  NavSucc->setEnabled(aperta && !fine);
  NavFine->setEnabled(aperta && !fine);
  NavNuovo->setEnabled(aperta);
  NavModifica->setEnabled(aperta && !modifica && !vuota);
  NavConferma->setEnabled(modifica);
  NavAnnulla->setEnabled(modifica);
  NavElimina->setEnabled(aperta && !vuota);
  NavRicarica->setEnabled(aperta);
  CopiaIncolla->setEnabled(aperta);
  PulsanteAggiorna->setEnabled(aperta);
  QString stato;
  if (aperta && InAttesaAppunti)
    stato = QStringLiteral("In attesa della tabella dell'estrazione: selezionarla nella pagina "
                           "dei risultati e copiarla.");
  else if (inserimento)
    stato = QStringLiteral("Nuova estrazione: scrivere i numeri, Invio passa al successivo; "
                           "dopo l'ultimo numero si conferma.");
  else if (modifica)
    stato = QStringLiteral("Modifica dell'estrazione: dopo l'ultimo numero si conferma.");
  StatoArchivio->setText(stato);
}

void TPaginaArchivio::FocusPrimoNumero() {
  EditNumeri[0]->setFocus(Qt::OtherFocusReason);
  EditNumeri[0]->selectAll();
}

bool TPaginaArchivio::ApplicaEditore(QLineEdit* editor) {
  if (!Dati || !editor->isModified() || !InModifica() || InEsecuzione) return true;
  const int ordinale = Ordinale(editor);
  const QString testo = editor->text().trimmed();
  QString errore;
  int32_t valore = 0;
  if (ordinale == kOrdinaleEstraz) {
    const auto data = TestoInData(testo.toStdString());
    if (data)
      valore = *data;
    else
      errore = QStringLiteral("La data \"%1\" non è valida: scriverla nella forma gg/mm/aaaa.")
                   .arg(testo);
  } else if (!testo.isEmpty()) {
    valore = testo.toInt();  // the editor admits digits only
  }
  if (errore.isEmpty()) {
    try {
      Dati->TBArchivio.ImpostaCampo(ordinale, valore);
      editor->setText(Testo(Dati->TBArchivio.CampoTesto(ordinale)));
      return true;
    } catch (const TErroreArchivio& e) {
      errore = QString::fromUtf8(e.what());
    }
  }
  // Refused as it is entered: the value stays in its editor for correction.
  const bool occupata = Occupata;
  Occupata = true;
  Avvisa(errore);
  editor->setFocus(Qt::OtherFocusReason);
  editor->selectAll();
  Occupata = occupata;
  return false;
}

bool TPaginaArchivio::ApplicaEditori() {
  if (!ApplicaEditore(EditConcorso) || !ApplicaEditore(EditData)) return false;
  for (QLineEdit* e : EditNumeri)
    if (!ApplicaEditore(e)) return false;
  return true;
}

void TPaginaArchivio::Esegui(const std::function<void()>& comando, bool applicaEditori) {
  if (!Dati || InEsecuzione || Occupata) return;
  if (applicaEditori && !ApplicaEditori()) return;
  const uint64_t versione = Dati->DB.Versione();
  Occupata = true;
  try {
    comando();
  } catch (const std::exception& e) {
    Avvisa(QString::fromUtf8(e.what()));
  }
  Occupata = false;
  MostraEstrazioneArchivio();
  // TBArchivioAfterPost: the selection follows every post, delete and rollback.
  if (Dati && Dati->DB.Versione() != versione) emit ArchivioModificato();
}

void TPaginaArchivio::Navigatore1Click(const std::function<void()>& passo) { Esegui(passo); }

void TPaginaArchivio::dxBarDBNavInsert1Click() {
  Esegui([this] { Dati->TBArchivio.Aggiungi(); });
}

void TPaginaArchivio::dxBarDBNavDelete1Click() {
  if (!Dati || InEsecuzione || Occupata || Dati->TBArchivio.Vuota()) return;
  Occupata = true;
  const int risposta = MostraMessaggio(QString::fromUtf8(kConfermaCancellazione),
                                       QString::fromUtf8(kTitoloAttenzione), kMessaggioConferma);
  Occupata = false;
  if (risposta != kRispostaSi) return;
  Esegui([this] { Dati->TBArchivio.Elimina(); }, false);
}

void TPaginaArchivio::dxBarDBNavEdit1Click() {
  Esegui([this] {
    Dati->TBArchivio.Modifica();
    FocusPrimoNumero();
  });
}

void TPaginaArchivio::dxBarDBNavPost1Click() {
  Esegui([this] { Dati->TBArchivio.Registra(); });
}

void TPaginaArchivio::dxBarDBNavCancel1Click() {
  Esegui([this] { Dati->TBArchivio.AnnullaModifiche(); }, false);
}

void TPaginaArchivio::dxBarDBNavRefresh1Click() {
  Esegui([this] { Dati->TBArchivio.Ricarica(); });
}

void TPaginaArchivio::cxDBMaskEdit56Exit() {
  if (!Dati || InEsecuzione || Occupata || !InModifica()) return;
  if (!ApplicaEditori()) return;
  const bool inserimento = Dati->TBArchivio.Stato() == TStatoVista::Inserimento;
  Occupata = true;
  SegnaleAcustico(kBeepAsterisco);
  const int risposta =
      MostraMessaggio(QString::fromUtf8(inserimento ? kConfermaInserimento : kConfermaModifica),
                      QString::fromUtf8(kTitoloAttenzione), kMessaggioConferma);
  Occupata = false;
  Esegui(
      [this, risposta] {
        FocusPrimoNumero();
        TArchivio& db = Dati->DB;
        if (risposta == kRispostaSi) {
          // A post the archive refuses keeps the draw in the editors.
          Dati->TBArchivio.Registra();
          if (db.InTransazione()) db.ConfermaTransazione();
        } else {
          Dati->TBArchivio.AnnullaModifiche();
          if (db.InTransazione()) db.AnnullaTransazione();
        }
      },
      false);
}

bool TPaginaArchivio::ChiusuraConsentita() {
  if (!Dati || !Dati->DB.Connesso()) return true;
  if (Occupata) return false;
  // A run must not see the archive change under it; the window closes only once the run
  // has stopped, and asks again then.
  if (InEsecuzione) return true;
  TVistaArchivio& v = Dati->TBArchivio;
  TArchivio& db = Dati->DB;
  bool inSospeso = db.TransazioneConModifiche();
  if (InModifica()) {
    bool cambiato = EditConcorso->isModified() || EditData->isModified();
    for (const QLineEdit* e : EditNumeri) cambiato = cambiato || e->isModified();
    const TEstrazione& buffer = v.Corrente();
    if (v.Stato() == TStatoVista::Inserimento) {
      for (int16_t n : buffer.Numeri) cambiato = cambiato || n != 0;
    } else {
      const int i = v.IndiceCorrente();
      cambiato = cambiato || i < 0 || !(db.Estrazioni()[i] == buffer);
    }
    inSospeso = inSospeso || cambiato;
  }
  int risposta = kRispostaNo;  // nothing to keep: whatever is open is dropped
  if (inSospeso) {
    Occupata = true;
    SegnaleAcustico(kBeepAsterisco);
    risposta = MostraMessaggio(QString::fromUtf8(kModificheInSospeso),
                               QString::fromUtf8(kTitoloAttenzione), kMessaggioConferma);
    Occupata = false;
    if (risposta != kRispostaSi && risposta != kRispostaNo) return false;
  }
  if (risposta == kRispostaSi && !ApplicaEditori()) return false;
  bool consentita = true;
  Esegui(
      [&] {
        if (risposta == kRispostaSi) {
          consentita = false;  // until both steps are done
          if (InModifica()) v.Registra();
          if (db.InTransazione()) db.ConfermaTransazione();
          consentita = true;
        } else {
          if (InModifica()) v.AnnullaModifiche();
          if (db.InTransazione()) db.AnnullaTransazione();
        }
      },
      false);
  return consentita;
}

void TPaginaArchivio::LMDButton1Click() {
  if (!Dati || InEsecuzione || Occupata) return;
  // The updater rewrites the archive and this program ends: nothing may be left unsaved.
  if (!ChiusuraConsentita()) return;
  emit AggiornamentoRichiesto();
}

void TPaginaArchivio::SvuotaAppunti() { QGuiApplication::clipboard()->clear(); }

void TPaginaArchivio::TeThemeButton1Click() {
  if (!Dati || InEsecuzione || Occupata) return;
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
  if (!testo.isEmpty()) ClipViewText(testo);
}

void TPaginaArchivio::ClipViewText(const QString& testo) {
  // A text that arrives while a message box waits is left for the next copy.
  if (!InAttesaAppunti || Occupata) return;
  InAttesaAppunti = false;
  AbilitaNavigatore();
  if (!Dati || InEsecuzione) {
    Avvisa(QString::fromUtf8(kDuranteElaborazione));
    return;
  }
  TNumeriAppunti numeri;
  try {
    numeri = LeggiAppunti(testo.toStdString());
  } catch (const TErroreAppunti& e) {
    Avvisa(QString::fromUtf8(e.what()));
    return;
  }
  bool completa = false;
  Esegui([&] {
    Dati->TBArchivio.Aggiungi();
    for (int k = 0; k < 55; ++k) {
      try {
        Dati->TBArchivio.ImpostaCampo(2 + k, numeri[k]);
      } catch (const TErroreIntervallo&) {
        // The draw stays open for correction, on the number refused.
        MostraEstrazioneArchivio();
        EditNumeri[k]->setFocus(Qt::OtherFocusReason);
        EditNumeri[k]->selectAll();
        throw;
      }
    }
    completa = true;
  });
  if (!completa) return;
  cxDBMaskEdit56Exit();
  SvuotaAppunti();
}

// Enter moves from editor to editor, as a player typing a draw expects; leaving an
// editor writes its value, and leaving the last one asks to confirm the draw.
bool TPaginaArchivio::eventFilter(QObject* oggetto, QEvent* evento) {
  auto* editor = qobject_cast<QLineEdit*>(oggetto);
  if (editor && evento->type() == QEvent::KeyPress) {
    const int tasto = static_cast<QKeyEvent*>(evento)->key();
    if (tasto == Qt::Key_Return || tasto == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  } else if (editor && evento->type() == QEvent::FocusOut && !Occupata) {
    // Another window taking the focus (a message box, the browser) is no exit.
    const Qt::FocusReason motivo = static_cast<QFocusEvent*>(evento)->reason();
    if (motivo != Qt::ActiveWindowFocusReason && motivo != Qt::PopupFocusReason &&
        ApplicaEditore(editor) && editor == EditNumeri[54])
      cxDBMaskEdit56Exit();
  }
  return QWidget::eventFilter(oggetto, evento);
}
