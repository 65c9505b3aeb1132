#include "updater/contenuto.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <streambuf>
#include <string_view>
#include <vector>

#include "archive/importa.h"
#include "updater/scaricamento.h"

namespace {

[[noreturn]] void Rifiuta(const QString& messaggio) {
  throw TErroreAggiornamento(messaggio.toStdString());
}

[[noreturn]] void TroppoGrande(qint64 massimo) {
  Rifiuta(QStringLiteral("Il file è più grande di %1: non è l'archivio delle estrazioni. "
                         "L'archivio non è stato modificato.")
              .arg(DimensioneInTesto(massimo)));
}

bool IniziaCon(std::string_view s, const char* prefisso, size_t n) {
  return s.size() >= n && s.compare(0, n, prefisso, n) == 0;
}

// A web page served in place of the file: its first visible character opens a tag.
bool PaginaWeb(std::string_view s) {
  size_t i = IniziaCon(s, "\xEF\xBB\xBF", 3) ? 3 : 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n')) ++i;
  return i < s.size() && s[i] == '<';
}

// Checks what can be told from the first bytes alone.
void Controlla(std::string_view inizio) {
  if (inizio.empty())
    Rifiuta(QStringLiteral("Il file ricevuto è vuoto (0 byte). L'archivio non è stato modificato."));
  if (PaginaWeb(inizio))
    Rifiuta(QStringLiteral(
        "Al posto dell'archivio delle estrazioni è arrivata una pagina web: controllare "
        "l'indirizzo nel file Aggiornamento.ini. L'archivio non è stato modificato."));
}

// Files that say nothing about the archive: folders and the metadata some systems add.
bool Accessorio(const QString& nome) {
  if (nome.endsWith(QLatin1Char('/')) || nome.startsWith(QLatin1String("__MACOSX/"))) return true;
  return QFileInfo(nome).fileName().startsWith(QLatin1Char('.'));
}

// The zip's central directory is read entry by entry: a zip of a million tiny entries is
// refused at the limit, before it costs time or memory.
constexpr int kVociMassime = 1000;

// The chosen entry decompressed as it is read, its bytes counted.
class TFlussoVoce : public std::streambuf {
 public:
  TFlussoVoce(QuaZipFile& voce, qint64 massimo) : Voce(voce), Massimo(massimo) {}
  bool TroppoGrande = false, Guasta = false;
  std::string Anteprima(size_t n) {
    while (static_cast<size_t>(egptr() - gptr()) < n && Riempi()) {
    }
    return std::string(gptr(), std::min(n, static_cast<size_t>(egptr() - gptr())));
  }

 protected:
  int_type underflow() override {
    if (gptr() < egptr() || (Riempi() && gptr() < egptr())) return traits_type::to_int_type(*gptr());
    return traits_type::eof();
  }

 private:
  bool Riempi() {
    if (Finita) return false;
    const size_t restano = std::min(static_cast<size_t>(egptr() - gptr()), Buffer.size());
    // Forward copy: the destination lies before the source.
    if (restano && gptr() != Buffer.data()) std::copy(gptr(), egptr(), Buffer.data());
    if (Buffer.size() < restano + kPezzo) Buffer.resize(restano + kPezzo);
    const qint64 n = Voce.read(Buffer.data() + restano, kPezzo);
    Totale += std::max<qint64>(n, 0);
    if (n <= 0 || Totale > Massimo) {
      Finita = true;
      Guasta = n < 0;
      TroppoGrande = Totale > Massimo;
      setg(Buffer.data(), Buffer.data(), Buffer.data() + restano);
      return false;
    }
    setg(Buffer.data(), Buffer.data(), Buffer.data() + restano + static_cast<size_t>(n));
    return true;
  }
  static constexpr size_t kPezzo = 64 * 1024;
  QuaZipFile& Voce;
  qint64 Massimo;
  qint64 Totale = 0;
  bool Finita = false;
  std::vector<char> Buffer;
};

std::vector<TEstrazione> Leggi(std::istream& flusso, qint64 massimo);

std::vector<TEstrazione> EstrazioniDaZip(int fd, qint64 massimo) {
  const QString danneggiato = QStringLiteral(
      "Il file zip è danneggiato o incompleto (forse lo scaricamento si è interrotto). "
      "L'archivio non è stato modificato.");
  QFile file;
  if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) Rifiuta(danneggiato);
  QuaZip zip(&file);
  if (!zip.open(QuaZip::mdUnzip)) Rifiuta(danneggiato);
  const auto troppe = [] {
    Rifiuta(QStringLiteral("Il file zip contiene più di %1 file: non è l'archivio delle "
                           "estrazioni. L'archivio non è stato modificato.")
                .arg(kVociMassime));
  };
  if (zip.getEntriesCount() > kVociMassime) troppe();

  // One file: that one, whatever its name. Several: the one ".txt" among them.
  struct TVoce {
    QString Nome;
    quint64 Dimensione;
  };
  QList<TVoce> file_, testi;
  int voci = 0;
  for (bool altra = zip.goToFirstFile(); altra; altra = zip.goToNextFile()) {
    if (++voci > kVociMassime) troppe();
    QuaZipFileInfo64 v;
    if (!zip.getCurrentFileInfo(&v)) Rifiuta(danneggiato);
    if (Accessorio(v.name)) continue;
    // A few names are enough: a second file and a second text decide everything.
    if (file_.size() < 2) file_.append({v.name, v.uncompressedSize});
    if (v.name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive) && testi.size() < 20)
      testi.append({v.name, v.uncompressedSize});
  }
  if (zip.getZipError() != UNZ_OK) Rifiuta(danneggiato);
  if (file_.size() != 1) {
    if (testi.isEmpty())
      Rifiuta(QStringLiteral("Il file zip non contiene un file di testo con l'archivio delle "
                             "estrazioni. L'archivio non è stato modificato."));
    if (testi.size() > 1) {
      QStringList nomi;
      for (const TVoce& v : testi) nomi.append(v.Nome);
      Rifiuta(QStringLiteral("Il file zip contiene più file di testo (%1): non si sa quale "
                             "importare. L'archivio non è stato modificato.")
                  .arg(nomi.join(QStringLiteral(", "))));
    }
    file_ = testi;
  }
  const TVoce scelto = file_.front();
  if (scelto.Dimensione > static_cast<quint64>(massimo)) TroppoGrande(massimo);
  if (!zip.setCurrentFile(scelto.Nome)) Rifiuta(danneggiato);
  QuaZipFile voce(&zip);
  if (!voce.open(QIODevice::ReadOnly))
    Rifiuta(QStringLiteral("Impossibile leggere %1 dal file zip (protetto da password o "
                           "compresso in un modo non supportato). L'archivio non è stato "
                           "modificato.")
                .arg(scelto.Nome));
  // The declared size is not to be trusted: what really comes out is counted as it is read.
  TFlussoVoce flussoVoce(voce, massimo);
  const auto fallita = [&] {
    if (flussoVoce.TroppoGrande) TroppoGrande(massimo);
    if (flussoVoce.Guasta) Rifiuta(danneggiato);
  };
  const std::string inizio = flussoVoce.Anteprima(4096);
  fallita();
  Controlla(inizio);
  std::istream flusso(&flussoVoce);
  std::vector<TEstrazione> estrazioni;
  try {
    estrazioni = Leggi(flusso, massimo);
  } catch (const TErroreAggiornamento&) {
    fallita();
    throw;
  }
  fallita();
  voce.close();  // checks the CRC of what was read
  if (voce.getZipError() != UNZ_OK) Rifiuta(danneggiato);
  return estrazioni;
}

std::vector<TEstrazione> Leggi(std::istream& flusso, qint64 massimo) {
  std::vector<TEstrazione> estrazioni;
  try {
    estrazioni = LeggiStorico(flusso, DataOdierna(), massimo);
  } catch (const TErroreSorgente& e) {
    if (e.Tipo == TErroreSorgente::TTipo::TroppoGrande) TroppoGrande(massimo);
    throw TErroreAggiornamento(std::string(e.what()) + " L'archivio non è stato modificato.");
  } catch (const TErroreImportazione& e) {
    std::string messaggio = e.what();
    if (!messaggio.empty() && messaggio.back() != '.') messaggio += '.';
    throw TErroreAggiornamento(messaggio +
                               " Il file non è nel formato dell'archivio delle estrazioni: "
                               "l'archivio non è stato modificato.");
  }
  if (estrazioni.empty())
    throw TErroreAggiornamento(
        "Il file non contiene alcuna estrazione. L'archivio non è stato modificato.");
  return estrazioni;
}

}  // namespace

std::vector<TEstrazione> EstrazioniDaFile(const QString& percorso, qint64 massimo,
                                          TLimitiSorgente tempi) {
  tempi.Massimo = massimo;
  // Opened once: a pipe or a FIFO read twice would lose what the first reading took.
  const int fd = ::open(QFile::encodeName(percorso).constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const int errore = errno;
    Rifiuta(QStringLiteral("Impossibile leggere il file %1: %2.")
                .arg(percorso, errore == ENOENT ? QStringLiteral("il file non esiste")
                                                : QStringLiteral("permessi insufficienti o file "
                                                                 "non leggibile")));
  }
  TFlussoSorgente sorgente(fd, tempi);
  struct stat s{};
  if (::fstat(fd, &s) == 0 && S_ISDIR(s.st_mode))
    Rifiuta(QStringLiteral("Impossibile leggere il file %1: è una cartella.").arg(percorso));
  // A device or a pipe tells no size: the count as it streams bounds it instead.
  if (S_ISREG(s.st_mode) && s.st_size > massimo) TroppoGrande(massimo);
  const std::string inizio = sorgente.Anteprima(4096);
  const auto fallita = [&] {
    const TErroreSorgente* e = sorgente.Errore();
    if (!e) return;
    if (e->Tipo == TErroreSorgente::TTipo::TroppoGrande) TroppoGrande(massimo);
    Rifiuta(QString::fromStdString(e->what()) +
            QStringLiteral(" L'archivio non è stato modificato."));
  };
  if (inizio.empty()) fallita();
  if (inizio.rfind("PK\x03\x04", 0) == 0 || inizio.rfind("PK\x05\x06", 0) == 0) {
    // A zip is read by its directory at the end: only a file on disk can be.
    if (!S_ISREG(s.st_mode))
      Rifiuta(QStringLiteral("Un file zip si può importare solo da un file su disco, non da "
                             "una pipe o da un dispositivo. L'archivio non è stato modificato."));
    return EstrazioniDaZip(fd, massimo);
  }
  Controlla(inizio);
  std::istream flusso(&sorgente);
  std::vector<TEstrazione> estrazioni;
  try {
    estrazioni = Leggi(flusso, massimo);
  } catch (const TErroreAggiornamento&) {
    fallita();  // a line cut by a failed source: the source's failure is the cause
    throw;
  }
  fallita();
  return estrazioni;
}
