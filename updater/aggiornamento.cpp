#include "updater/aggiornamento.h"

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTimer>
#include <QUrl>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>

#include "archive/archivio.h"
#include "archive/pulizia.h"
#include "updater/contenuto.h"
#include "updater/impostazioni.h"

TAggiornamento::TAggiornamento(QObject* genitore)
    : QObject(genitore), Massimo(kDimensioneMassima) {
  Rete.ImpostaDimensioneMassima(Massimo);
  connect(&Rete, &TScaricamento::Avanzamento, this, &TAggiornamento::Avanzamento);
  connect(&Rete, &TScaricamento::Completato, this, [this] { Elabora(FileScaricato); });
  connect(&Rete, &TScaricamento::Fallito, this, &TAggiornamento::Fallisci);
  connect(&Rete, &TScaricamento::Annullato, this, [this] {
    Termina();
    emit Annullato();
  });
}

TAggiornamento::~TAggiornamento() { Lavoro.Attendi(); }

void TAggiornamento::ImpostaDimensioneMassima(qint64 byte) {
  Massimo = byte;
  Rete.ImpostaDimensioneMassima(byte);
}

void TAggiornamento::ImpostaTempi(int finestraMs, int durataMs) {
  Tempi.FinestraMs = finestraMs;
  Tempi.DurataMassimaMs = durataMs;
  Rete.ImpostaTempoMassimo(finestraMs);
  Rete.ImpostaDurataMassima(durataMs);
}

void TAggiornamento::Avvia(const QString& cartella, const QString& sorgente) {
  if (Attivo) return;
  Attivo = true;
  AnnullamentoChiesto = false;
  Cartella = cartella;
  QMetaObject::invokeMethod(this, [this, s = sorgente.trimmed()] { Inizia(s); },
                            Qt::QueuedConnection);
}

void TAggiornamento::Annulla() {
  if (!AnnullabileOra()) return;  // committing, or done twice
  if (Lavoro.InCorso() && !Lavoro.Interrompi()) return;  // the commit came first
  AnnullamentoChiesto = true;
  if (Rete.InCorso()) Rete.Annulla();  // its Annullato ends the work
  // Otherwise the next step (start, end of the download, end of the reading) sees it.
}

void TAggiornamento::Inizia(const QString& sorgente) {
  if (AnnullamentoChiesto) {
    Termina();
    emit Annullato();
    return;
  }
  if (sorgente.isEmpty()) {
    Fallisci(QStringLiteral("Non è indicato da dove leggere le estrazioni: manca l'indirizzo nel "
                            "file %1 e non è stato dato un file da importare.")
                 .arg(QString::fromLatin1(kFileAggiornamento)));
    return;
  }
  std::error_code ec;
  CartellaCreata = !std::filesystem::exists(Cartella.toStdString(), ec);
  // A kill before the archive lands leaves no folder behind either: noted before it
  // exists, as a kill may come between the two.
  if (CartellaCreata) AnnunciaCartellaNuova(Cartella.toStdString());
  std::filesystem::create_directories(Cartella.toStdString(), ec);
  if (const QString motivo = SorgenteNonValida(sorgente); !motivo.isEmpty()) {
    Fallisci(motivo);
    return;
  }
  if (!SorgenteInRete(sorgente)) {
    Elabora(FileDellaSorgente(sorgente));
    return;
  }
  PulisciTemporanei();
  // Named after the process and noted before it exists: a signal removes it, and so does
  // the next start of any of the programs after a kill.
  const std::string base =
      QDir(Cartella).absoluteFilePath(QString::fromLatin1(kPrefissoTemporanea)).toStdString();
  std::string nome;
  for (int prova = 0; prova < 100; ++prova) {
    nome = NomeTemporaneoAccanto(base);
    nome.erase(base.size(), 1);  // ".zuntek-<pid>-<n>": the dot the helper adds goes
    ManigliaCartella = AnnunciaTemporaneo(nome, true);
    if (::mkdir(nome.c_str(), 0700) == 0) break;
    const int errore = errno;
    DimenticaTemporaneo(ManigliaCartella);
    ManigliaCartella = -1;
    nome.clear();
    if (errore != EEXIST) {
      Fallisci(QStringLiteral("Impossibile creare una cartella temporanea nella cartella %1 (%2).")
                   .arg(Cartella, QString::fromStdString(std::strerror(errore))));
      return;
    }
  }
  if (nome.empty()) {
    Fallisci(QStringLiteral("Impossibile creare una cartella temporanea nella cartella %1.")
                 .arg(Cartella));
    return;
  }
  CartellaScaricamento = QString::fromStdString(nome);
  FileScaricato = QDir(CartellaScaricamento).filePath(QStringLiteral("scaricato"));
  ManigliaFile = AnnunciaTemporaneo(FileScaricato.toStdString());
  emit FaseCambiata(TFase::Scaricamento);
  Rete.Avvia(QUrl(sorgente), FileScaricato);
}

void TAggiornamento::Elabora(const QString& percorso) {
  if (AnnullamentoChiesto) {
    Termina();
    emit Annullato();
    return;
  }
  emit FaseCambiata(TFase::Lettura);
  Lavoro.Avvia(
      [percorso, cartella = Cartella.toStdString(), massimo = Massimo, tempi = Tempi](
          TInterruzione& interruzione, const TPosta<TAggiornamento>& posta) {
        TFineLavoro fine;
        try {
          const std::vector<TEstrazione> estrazioni = EstrazioniDaFile(percorso, massimo, tempi);
          // The lock only now, for the commit. The program that started us may still be on
          // its way out: it is given a moment.
          TBloccoArchivio blocco;
          const auto limite =
              std::chrono::steady_clock::now() + std::chrono::milliseconds(kAttesaBloccoMs);
          for (;;) {
            if (interruzione.Richiesta()) return fine;
            // The empty folder a killed import left is abandoned for every other program,
            // whose start may take it away meanwhile: it is made again, as ours.
            std::error_code ec;
            if (!std::filesystem::is_directory(cartella, ec)) {
              AnnunciaCartellaNuova(cartella);
              std::filesystem::create_directories(cartella, ec);
            }
            try {
              blocco = TBloccoArchivio(cartella, TModoBlocco::Esclusivo);
              break;
            } catch (const TErroreArchivio&) {
              if (std::chrono::steady_clock::now() >= limite) throw;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
          }
          if (!interruzione.Impegna()) return fine;  // cancelled
          posta([](TAggiornamento& a) { emit a.FaseCambiata(TFase::Scrittura); });
          fine.Esito = ImportaEstrazioni(cartella, PasswordArchivio(), estrazioni);
          fine.Scritto = true;
        } catch (const std::exception& e) {
          fine.Errore = QString::fromStdString(e.what());
        }
        return fine;
      },
      [this](TFineLavoro fine) { LavoroFinito(fine); });
}

void TAggiornamento::LavoroFinito(const TFineLavoro& fine) {
  Termina();
  if (fine.Scritto)
    emit Concluso(fine.Esito);
  else if (!fine.Errore.isEmpty() && !AnnullamentoChiesto)
    emit Fallito(fine.Errore);
  else
    emit Annullato();
}

void TAggiornamento::Fallisci(const QString& messaggio) {
  Termina();
  emit Fallito(messaggio);
}

void TAggiornamento::Termina() {
  RimuoviScaricamento();
  // A folder made only for an update that brought no archive goes again.
  if (CartellaCreata && !TArchivio::Esiste(Cartella.toStdString())) {
    QFile::remove(QDir(Cartella).filePath(QString::fromLatin1(kNomeFileBlocco)));
    QDir().rmdir(Cartella);  // only when empty
  }
  CartellaCreata = false;
  Attivo = false;
}

void TAggiornamento::RimuoviScaricamento() {
  if (!FileScaricato.isEmpty()) ::unlink(QFile::encodeName(FileScaricato).constData());
  if (!CartellaScaricamento.isEmpty()) ::rmdir(QFile::encodeName(CartellaScaricamento).constData());
  DimenticaTemporaneo(ManigliaFile);
  DimenticaTemporaneo(ManigliaCartella);
  ManigliaFile = ManigliaCartella = -1;
  FileScaricato.clear();
  CartellaScaricamento.clear();
}

void TAggiornamento::PulisciTemporanei() {
  // Left by an updater that was killed: ".zuntek-<pid>-<n>" of a process that no longer runs.
  const QDir cartella(Cartella);
  const QStringList vecchie = cartella.entryList(
      {QString::fromLatin1(kPrefissoTemporanea) + QLatin1Char('*')},
      QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
  for (const QString& nome : vecchie) {
    const QString resto = nome.mid(static_cast<int>(std::strlen(kPrefissoTemporanea)));
    bool numero = false;
    const pid_t processo = static_cast<pid_t>(resto.section(QLatin1Char('-'), 0, 0).toInt(&numero));
    if (!numero || processo <= 0 || processo == ::getpid()) continue;
    if (!(::kill(processo, 0) != 0 && errno == ESRCH)) continue;
    const QString percorso = cartella.filePath(nome);
    if (QFileInfo(percorso).isSymLink()) continue;
    QDir(percorso).removeRecursively();
  }
}
