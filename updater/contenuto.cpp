#include "updater/contenuto.h"

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <QFile>
#include <QFileInfo>

#include <fstream>
#include <streambuf>
#include <string_view>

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

std::string TestoDaZip(const QString& percorso, qint64 massimo) {
  const QString danneggiato = QStringLiteral(
      "Il file zip è danneggiato o incompleto (forse lo scaricamento si è interrotto). "
      "L'archivio non è stato modificato.");
  QuaZip zip(percorso);
  if (!zip.open(QuaZip::mdUnzip)) Rifiuta(danneggiato);
  const QList<QuaZipFileInfo64> voci = zip.getFileInfoList64();
  if (zip.getZipError() != UNZ_OK) Rifiuta(danneggiato);

  // One file: that one, whatever its name. Several: the one ".txt" among them.
  QList<QuaZipFileInfo64> file, testi;
  for (const QuaZipFileInfo64& v : voci) {
    if (Accessorio(v.name)) continue;
    file.append(v);
    if (v.name.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) testi.append(v);
  }
  if (file.size() != 1) {
    if (testi.isEmpty())
      Rifiuta(QStringLiteral("Il file zip non contiene un file di testo con l'archivio delle "
                             "estrazioni. L'archivio non è stato modificato."));
    if (testi.size() > 1) {
      QStringList nomi;
      for (const QuaZipFileInfo64& v : testi) nomi.append(v.name);
      Rifiuta(QStringLiteral("Il file zip contiene più file di testo (%1): non si sa quale "
                             "importare. L'archivio non è stato modificato.")
                  .arg(nomi.join(QStringLiteral(", "))));
    }
    file = testi;
  }
  const QuaZipFileInfo64& scelto = file.front();
  if (scelto.uncompressedSize > static_cast<quint64>(massimo)) TroppoGrande(massimo);
  if (!zip.setCurrentFile(scelto.name)) Rifiuta(danneggiato);
  QuaZipFile voce(&zip);
  if (!voce.open(QIODevice::ReadOnly))
    Rifiuta(QStringLiteral("Impossibile leggere %1 dal file zip (protetto da password o "
                           "compresso in un modo non supportato). L'archivio non è stato "
                           "modificato.")
                .arg(scelto.name));
  std::string testo;
  testo.reserve(static_cast<size_t>(scelto.uncompressedSize));
  char buffer[64 * 1024];
  for (qint64 n; (n = voce.read(buffer, sizeof buffer)) != 0;) {
    if (n < 0) Rifiuta(danneggiato);
    // The declared size is not to be trusted: count what really comes out.
    if (static_cast<qint64>(testo.size()) + n > massimo) TroppoGrande(massimo);
    testo.append(buffer, static_cast<size_t>(n));
  }
  voce.close();  // checks the CRC of what was read
  if (voce.getZipError() != UNZ_OK) Rifiuta(danneggiato);
  return testo;
}

// Reads the text in place, without a copy into a string stream.
class TFlussoMemoria : public std::streambuf {
 public:
  explicit TFlussoMemoria(const std::string& s) {
    char* p = const_cast<char*>(s.data());
    setg(p, p, p + s.size());
  }
};

std::vector<TEstrazione> Leggi(std::istream& flusso) {
  std::vector<TEstrazione> estrazioni;
  try {
    estrazioni = LeggiStorico(flusso);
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

std::vector<TEstrazione> EstrazioniDaFile(const QString& percorso, qint64 massimo) {
  QFile file(percorso);
  if (!file.open(QIODevice::ReadOnly))
    Rifiuta(QStringLiteral("Impossibile leggere il file %1: %2.")
                .arg(percorso, file.exists() ? QStringLiteral("permessi insufficienti o file non "
                                                              "leggibile")
                                             : QStringLiteral("il file non esiste")));
  // A device or a pipe tells no size: the reader's line limit bounds it instead.
  if (!file.isSequential() && file.size() > massimo) TroppoGrande(massimo);
  const QByteArray inizio = file.peek(4096);
  if (inizio.startsWith("PK\x03\x04") || inizio.startsWith("PK\x05\x06")) {
    file.close();
    const std::string testo = TestoDaZip(percorso, massimo);
    Controlla(testo);
    TFlussoMemoria memoria(testo);
    std::istream flusso(&memoria);
    return Leggi(flusso);
  }
  Controlla(std::string_view(inizio.constData(), static_cast<size_t>(inizio.size())));
  file.close();
  std::ifstream flusso(QFile::encodeName(percorso).toStdString(), std::ios::binary);
  if (!flusso) Rifiuta(QStringLiteral("Impossibile leggere il file %1.").arg(percorso));
  return Leggi(flusso);
}
