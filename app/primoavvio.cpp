/*
 * The first-start window and its entry point: PrimoAvvio shows the window only when the folder
 * holds no archive, then checks the disk again once it closes. The window offers three ways to
 * make the archive: import the shipped text, import a chosen file, or start the updater and later
 * press "Continua". An import is one TLavoro job. The worker reads the whole text through a
 * streambuf that counts the bytes, posts progress in thousandths back to the window, then writes
 * the draws in one transaction. ImportazioneTerminata receives the error text, empty on success.
 * While the job runs, AbilitaScelte(false) disables all five buttons and reject refuses to close.
 */
#include "app/primoavvio.h"

#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <fstream>
#include <streambuf>
#include <vector>

#include "app/informazioni.h"
#include "archive/importa.h"
#include "archive/installazione.h"
#include "views/schermo.h"
#include "views/servizi.h"

namespace {

constexpr const char* kProgrammaAggiornamento = "zuntek";
// The preferred width in pixels; the constructor shrinks it to the free screen space.
constexpr int kLarghezza = 640;
// The reading takes this share of the bar; the one transaction that writes the draws, the rest.
constexpr int kMillesimiLettura = 800;

// A file read in blocks that says how far it has got, so the bar follows the reading.
class TLetturaConAvanzamento : public std::streambuf {
 public:
  // The stream is held by reference, so it must outlive this buffer; the callback gets the running
  // byte total after each block of 65536 bytes.
  TLetturaConAvanzamento(std::ifstream& file, std::function<void(std::streamoff)> avanzamento)
      : File(file), Avanzamento(std::move(avanzamento)), Blocco(1 << 16) {}

 protected:
  // Called only when the current block is used up. A 150000-byte file reports 65536, 131072 and
  // 150000, then a read of 0 bytes gives eof.
  int_type underflow() override {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // A short last block sets the stream's failbit, but gcount still gives its size; the next call
    // then reads 0 bytes and ends the stream.
    File.read(Blocco.data(), static_cast<std::streamsize>(Blocco.size()));
    const std::streamsize letti = File.gcount();
    if (letti <= 0) return traits_type::eof();
    Totale += letti;
    Avanzamento(Totale);
    setg(Blocco.data(), Blocco.data(), Blocco.data() + letti);
    return traits_type::to_int_type(*gptr());
  }

 private:
  std::ifstream& File;
  std::function<void(std::streamoff)> Avanzamento;
  std::vector<char> Blocco;
  std::streamoff Totale = 0;
};

// "dal 07/01/1939 al 21/08/2026": the first and the last date of an archive text, read
// from its two ends; empty when they are not dates.
QString PeriodoArchivio(const QString& percorso) {
  QFile file(percorso);
  if (!file.open(QIODevice::ReadOnly)) return {};
  const QByteArray inizio = file.read(16);
  // Jumps to the last 256 bytes, or to the start of a smaller file. The trim drops the final
  // newline, so last() is the last line with text.
  file.seek(qMax<qint64>(0, file.size() - 256));
  const QList<QByteArray> righe = file.readAll().trimmed().split('\n');
  const QByteArray fine = righe.isEmpty() ? QByteArray() : righe.last();
  // Expects "yyyy/mm/dd" in the first 10 characters and turns it round: "1939/01/07 BA ..." gives
  // "07/01/1939". Only the count and the lengths of the parts are checked.
  auto data = [](const QByteArray& riga) -> QString {
    const QString testo = QString::fromLatin1(riga.left(10));
    const QStringList parti = testo.split(QLatin1Char('/'));
    if (parti.size() != 3 || parti[0].size() != 4 || parti[1].size() != 2 || parti[2].size() != 2)
      return {};
    return parti[2] + QLatin1Char('/') + parti[1] + QLatin1Char('/') + parti[0];
  };
  const QString primo = data(inizio);
  const QString ultimo = data(fine);
  if (primo.isEmpty() || ultimo.isEmpty()) return {};
  return QStringLiteral("dal %1 al %2").arg(primo, ultimo);
}

QCommandLinkButton* Scelta(const QString& nome, const QString& titolo, const QString& descrizione,
                           QWidget* genitore) {
  // The button is owned by the parent widget through Qt's parent-child tree.
  auto* b = new QCommandLinkButton(titolo, descrizione, genitore);
  b->setObjectName(nome);
  // The style draws no focus on these buttons: a player choosing with the keyboard must
  // see which choice Enter takes.
  b->setStyleSheet(QStringLiteral(
      "QCommandLinkButton:focus { border: 2px solid #1f4e9c; border-radius: 4px;"
      " background: #eaf1fb; }"));
  return b;
}

}  // namespace

bool PrimoAvvio(QWidget* genitore, const QString& cartella) {
  const std::string percorso = QDir::toNativeSeparators(cartella).toStdString();
  // An existing archive skips the window entirely.
  if (TArchivio::Esiste(percorso)) return true;
  TFRMPrimoAvvio finestra(cartella, QCoreApplication::applicationDirPath(), genitore);
  finestra.exec();
  // The dialog's own result is not used, only the disk: leaving with Esci after the updater has
  // written the archive still returns true.
  return TArchivio::Esiste(percorso);
}

TFRMPrimoAvvio::TFRMPrimoAvvio(const QString& cartella, const QString& cartellaEseguibile,
                               QWidget* genitore)
    : QDialog(genitore), Cartella(cartella), Eseguibile(cartellaEseguibile) {
  setObjectName(QStringLiteral("FRMPrimoAvvio"));
  setWindowTitle(QStringLiteral("La Nuova Quintaria - Primo avvio"));
  setModal(true);
  // The default choice opens a file dialog in the home folder; a cancelled dialog gives an empty
  // string, which ImportaFileScelto ignores.
  ScegliFile = [](QWidget* padre) {
    return QFileDialog::getOpenFileName(
        padre, QStringLiteral("Scegli l'archivio delle estrazioni"), QDir::homePath(),
        QStringLiteral("Archivio delle estrazioni (*.txt);;Tutti i file (*)"));
  };

  // An empty result keeps the first button disabled through AbilitaScelte.
  Incluso = QString::fromStdString(ArchivioIncluso(cartellaEseguibile.toStdString()));
  const QString aggiornatore = QDir(cartellaEseguibile).filePath(QLatin1String(kProgrammaAggiornamento));
  // The updater is kept only when that file is executable; otherwise Aggiornatore stays empty and
  // its button stays disabled.
  if (QFileInfo(aggiornatore).isExecutable()) Aggiornatore = aggiornatore;

  auto* titolo = new QLabel(QStringLiteral("Benvenuto in La Nuova Quintaria"), this);
  QFont grande = titolo->font();
  grande.setPointSizeF(grande.pointSizeF() * 1.5);
  grande.setBold(true);
  titolo->setFont(grande);

  auto* spiegazione = new QLabel(
      QStringLiteral("L'archivio delle estrazioni non è ancora presente nella cartella<br><b>%1</b>"
                     "<br><br>Scegliere come crearlo:")
          .arg(cartella.toHtmlEscaped()),
      this);
  spiegazione->setWordWrap(true);
  spiegazione->setTextInteractionFlags(Qt::TextSelectableByMouse);

  // The period is read only when a shipped text exists; when its dates cannot be read, the
  // description falls back to the generic wording.
  const QString periodo = Incluso.isEmpty() ? QString() : PeriodoArchivio(Incluso);
  PulsanteIncluso = Scelta(
      QStringLiteral("PulsanteIncluso"), QStringLiteral("Importa l'archivio incluso"),
      Incluso.isEmpty()
          ? QStringLiteral("Non disponibile: il programma è stato installato senza l'archivio.")
          : QStringLiteral("Tutte le estrazioni %1, pronte in pochi secondi.")
                .arg(periodo.isEmpty() ? QStringLiteral("dell'archivio storico") : periodo),
      this);
  PulsanteFile = Scelta(QStringLiteral("PulsanteFile"), QStringLiteral("Importa un file..."),
                        QStringLiteral("Un archivio di estrazioni nel formato ufficiale, "
                                       "una riga per ruota di ogni estrazione."),
                        this);
  PulsanteAggiornamento = Scelta(
      QStringLiteral("PulsanteAggiornamento"), QStringLiteral("Avvia l'aggiornamento"),
      Aggiornatore.isEmpty()
          ? QStringLiteral("Non disponibile: il programma di aggiornamento non è installato.")
          : QStringLiteral("Scarica le estrazioni con il programma di aggiornamento."),
      this);

  Progresso = new QProgressBar(this);
  Progresso->setObjectName(QStringLiteral("ProgressoImportazione"));
  // The range is in thousandths: the reading fills 0 to 800, and the write moves the bar from 800
  // to 1000.
  Progresso->setRange(0, 1000);
  Progresso->setTextVisible(false);
  Progresso->hide();
  Stato = new QLabel(this);
  Stato->setObjectName(QStringLiteral("StatoImportazione"));
  Stato->setWordWrap(true);

  PulsanteContinua = new QPushButton(QStringLiteral("Continua"), this);
  PulsanteContinua->setObjectName(QStringLiteral("PulsanteContinua"));
  PulsanteContinua->hide();
  PulsanteEsci = new QPushButton(QStringLiteral("Esci"), this);
  PulsanteEsci->setObjectName(QStringLiteral("PulsanteEsci"));
  // With auto-default off, Esci never becomes the Enter button, even while it has the focus.
  PulsanteEsci->setAutoDefault(false);

  auto* pulsanti = new QHBoxLayout;
  pulsanti->addStretch();
  pulsanti->addWidget(PulsanteContinua);
  pulsanti->addWidget(PulsanteEsci);

  auto* colonna = new QVBoxLayout(this);
  colonna->setContentsMargins(24, 20, 24, 16);
  colonna->addWidget(titolo);
  colonna->addSpacing(6);
  colonna->addWidget(spiegazione);
  colonna->addSpacing(6);
  colonna->addWidget(PulsanteIncluso);
  colonna->addWidget(PulsanteFile);
  colonna->addWidget(PulsanteAggiornamento);
  colonna->addSpacing(6);
  colonna->addWidget(Progresso);
  colonna->addWidget(Stato);
  colonna->addStretch();
  // The frame carries the colours: a label's own border and padding are not counted when
  // its wrapped height is measured, and its last line (the helpline) would be cut.
  auto* cornice = new QFrame(this);
  cornice->setObjectName(QStringLiteral("CorniceAvviso"));
  cornice->setStyleSheet(QStringLiteral(
      "#CorniceAvviso { background: #fff4e5; border: 1px solid #f0c080; }"));
  auto* dentro = new QVBoxLayout(cornice);
  dentro->setContentsMargins(7, 7, 7, 7);
  auto* avviso = new QLabel(AvvisoGiocoResponsabile(), cornice);
  avviso->setObjectName(QStringLiteral("AvvisoGioco"));
  avviso->setWordWrap(true);
  avviso->setStyleSheet(QStringLiteral("color: #5a3a00;"));
  dentro->addWidget(avviso);
  colonna->addWidget(cornice);
  colonna->addLayout(pulsanti);

  connect(PulsanteIncluso, &QPushButton::clicked, this, &TFRMPrimoAvvio::ImportaIncluso);
  connect(PulsanteFile, &QPushButton::clicked, this, &TFRMPrimoAvvio::ImportaFileScelto);
  connect(PulsanteAggiornamento, &QPushButton::clicked, this, &TFRMPrimoAvvio::AvviaAggiornamento);
  connect(PulsanteContinua, &QPushButton::clicked, this, &TFRMPrimoAvvio::Continua);
  connect(PulsanteEsci, &QPushButton::clicked, this, &TFRMPrimoAvvio::reject);

  // Each button's enabled state depends on whether its source exists, so the first two buttons may
  // start disabled.
  AbilitaScelte(true);
  // The one-click way is the default: Enter takes it.
  if (PulsanteIncluso->isEnabled()) {
    PulsanteIncluso->setDefault(true);
    PulsanteIncluso->setFocus();
  }
  // Wide enough for the descriptions to wrap in two lines at most, as tall as the wrapped
  // texts need, in the middle of the screen.
  const int larghezza = qMin(kLarghezza, SpazioLibero(this).width());
  // The height is what the layout needs at that width, with every label wrapped.
  AdattaAlloSchermo(this, QSize(larghezza, heightForWidth(larghezza)));
}

TFRMPrimoAvvio::~TFRMPrimoAvvio() = default;

void TFRMPrimoAvvio::AbilitaScelte(bool abilitate) {
  PulsanteIncluso->setEnabled(abilitate && !Incluso.isEmpty());
  PulsanteFile->setEnabled(abilitate);
  PulsanteAggiornamento->setEnabled(abilitate && !Aggiornatore.isEmpty());
  PulsanteContinua->setEnabled(abilitate);
  PulsanteEsci->setEnabled(abilitate);
}

void TFRMPrimoAvvio::ImportaIncluso() {
  if (!Incluso.isEmpty()) Importa(Incluso);
}

void TFRMPrimoAvvio::ImportaFileScelto() {
  const QString file = ScegliFile(this);
  if (!file.isEmpty()) Importa(file);
}

void TFRMPrimoAvvio::Importa(const QString& file) {
  // A second click while the job runs does nothing.
  if (InCorso()) return;
  AbilitaScelte(false);
  Progresso->setValue(0);
  Progresso->show();
  Stato->setText(QStringLiteral("Lettura delle estrazioni da %1 ...").arg(QFileInfo(file).fileName()));
  const std::string percorso = QDir::toNativeSeparators(file).toStdString();
  const std::string cartella = QDir::toNativeSeparators(Cartella).toStdString();
  // The worker captures only copies of the two paths, never the window, and reaches the window
  // only through posta. Its returned string goes to ImportazioneTerminata.
  Lavoro.Avvia(
      [percorso, cartella](TInterruzione& interruzione,
                           const TPosta<TFRMPrimoAvvio>& posta) -> QString {
        auto avanza = [&posta](int millesimi) {
          posta([millesimi](TFRMPrimoAvvio& f) { f.MostraAvanzamento(millesimi); });
        };
        try {
          std::ifstream testo(percorso, std::ios::binary);
          if (!testo) throw TErroreArchivio("Impossibile leggere il file " + percorso + ".");
          testo.seekg(0, std::ios::end);
          // At least 1, so an empty file never divides by zero.
          const std::streamoff dimensione = std::max<std::streamoff>(1, testo.tellg());
          testo.seekg(0);
          // Starts at -1, so the first block always posts.
          int ultimo = -1;
          TLetturaConAvanzamento lettura(testo, [&](std::streamoff letti) {
            // For a 5000000-byte file, the first block gives 800*65536/5000000 = 10. The min keeps
            // a file that grew at 800. Only a change is posted, so the reading posts at most 801
            // times.
            const int millesimi =
                static_cast<int>(kMillesimiLettura * std::min(letti, dimensione) / dimensione);
            if (millesimi != ultimo) avanza(ultimo = millesimi);
          });
          std::istream flusso(&lettura);
          // The whole text is checked before the archive is touched: a bad line leaves nothing.
          const std::vector<TEstrazione> estrazioni = LeggiStorico(flusso);
          if (estrazioni.empty()) throw TErroreArchivio("Il file non contiene alcuna estrazione.");
          avanza(kMillesimiLettura);
          // The window going away stops the reading; the one transaction is let finish.
          if (!interruzione.Impegna()) return QStringLiteral("Importazione annullata.");
          ImportaEstrazioni(cartella, PasswordArchivio(), estrazioni);
          avanza(1000);
          return {};
        } catch (const std::exception& e) {
          // Any exception, archive errors included, becomes the error text; only the success path
          // returns an empty string.
          return QString::fromUtf8(e.what());
        }
      },
      [this](QString errore) { ImportazioneTerminata(errore); });
}

void TFRMPrimoAvvio::MostraAvanzamento(int millesimi) {
  Progresso->setValue(millesimi);
  // The text changes only between 800 and 999, during the write; at 1000, ImportazioneTerminata
  // writes the final text.
  if (millesimi >= kMillesimiLettura && millesimi < 1000)
    Stato->setText(QStringLiteral("Scrittura dell'archivio cifrato ..."));
}

void TFRMPrimoAvvio::ImportazioneTerminata(const QString& errore) {
  AbilitaScelte(true);
  // Success needs both an empty error and an archive now present on disk.
  if (errore.isEmpty() && TArchivio::Esiste(QDir::toNativeSeparators(Cartella).toStdString())) {
    Stato->setText(QStringLiteral("Archivio delle estrazioni pronto."));
    accept();
    return;
  }
  // On failure the bar and status are cleared and the choices are enabled again, so the player can
  // try another way.
  Progresso->hide();
  Stato->clear();
  Avvisa(QStringLiteral("L'archivio delle estrazioni non è stato creato.\r\r%1").arg(errore));
}

void TFRMPrimoAvvio::AvviaAggiornamento() {
  // The updater cannot start during an import.
  if (Aggiornatore.isEmpty() || InCorso()) return;
  // An argument list, never a command line: the folder may hold any character.
  if (!QProcess::startDetached(Aggiornatore, {QStringLiteral("--cartella"), Cartella})) {
    Avvisa(QStringLiteral("Impossibile avviare il programma di aggiornamento\r%1").arg(Aggiornatore));
    return;
  }
  Stato->setText(QStringLiteral("Aggiornamento avviato. Al termine dell'aggiornamento premere "
                                "\"Continua\"."));
  // Continua appears only after the updater has started, and from then on Enter presses it.
  PulsanteContinua->show();
  PulsanteContinua->setDefault(true);
  // The updater's window is the one to watch now: a desktop that keeps the active window
  // on top would hide its progress behind this one. It comes back when the updater
  // returns to the program (or from the task bar).
  showMinimized();
}

void TFRMPrimoAvvio::Continua() {
  // The archive on disk decides; if it is missing, the window warns and stays open.
  if (TArchivio::Esiste(QDir::toNativeSeparators(Cartella).toStdString())) {
    accept();
    return;
  }
  Avvisa(QStringLiteral("L'archivio delle estrazioni non è ancora presente nella cartella\r%1\r\r"
                        "Attendere la fine dell'aggiornamento, poi premere di nuovo \"Continua\".")
             .arg(Cartella));
}

void TFRMPrimoAvvio::reject() {
  // Escape and closing the window also end here, so none of them can close the window while the
  // import works.
  if (InCorso()) return;
  QDialog::reject();
}
