/*
 * Reads an INI-style text, edits it and writes it back while keeping every line it does not touch,
 * comments and blanks included. TFileIni holds the text as Righe, one string per line, plus
 * Trovato. DaTesto splits the text. RigaSezione, FineSezione and RigaChiave find a section's
 * header, its end and a key inside it, matching ASCII names without regard to case. Valore,
 * LeggiTesto and LeggiIntero read through them, and ScriviTesto edits Righe in place. Testo joins
 * the lines again, and Salva writes them by replacing the file through a temporary one.
 */
#include "archive/ini.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

bool Spazio(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Ripulisci(std::string_view s) {
  while (!s.empty() && Spazio(s.front())) s.remove_prefix(1);
  while (!s.empty() && Spazio(s.back())) s.remove_suffix(1);
  return s;
}

char Minuscola(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Names are ASCII in every file the application reads; other bytes compare as they are.
bool Uguali(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Minuscola(a[i]) != Minuscola(b[i])) return false;
  return true;
}

// Only a trimmed line starting with '[' and holding a ']' is a header; text after ']' is ignored,
// so "[ Generale ] x" gives "Generale" and "[Generale" is no header.
std::optional<std::string_view> NomeSezione(std::string_view riga) {
  riga = Ripulisci(riga);
  if (riga.empty() || riga.front() != '[') return std::nullopt;
  const size_t chiusa = riga.find(']');
  if (chiusa == std::string_view::npos) return std::nullopt;
  return Ripulisci(riga.substr(1, chiusa - 1));
}

bool Commento(std::string_view riga) {
  riga = Ripulisci(riga);
  return !riga.empty() && riga.front() == ';';
}

// Key and raw value of a "Key=Value" line.
std::optional<std::pair<std::string_view, std::string_view>> Voce(std::string_view riga) {
  // A comment or header is never an entry, even with '=' in it, such as "; a=b". The key comes
  // back trimmed; the value stays raw until Valore trims it.
  if (Commento(riga) || NomeSezione(riga)) return std::nullopt;
  const size_t uguale = riga.find('=');
  if (uguale == std::string_view::npos) return std::nullopt;
  return std::make_pair(Ripulisci(riga.substr(0, uguale)), riga.substr(uguale + 1));
}

std::string Motivo(int errore) {
  switch (errore) {
    case EACCES:
    case EPERM:
    case EROFS:
      return "la cartella è di sola lettura o senza i permessi necessari";
    case ENOSPC:
    case EDQUOT:
      return "il disco è pieno";
    case ENOENT:
    case ENOTDIR:
      return "la cartella non esiste";
    default:
      return std::strerror(errore);
  }
}

}  // namespace

TFileIni::TFileIni(const std::string& percorso) {
  std::error_code ec;
  // When the path is missing or is not a regular file, Righe stays empty and every read returns
  // its default.
  Trovato = fs::is_regular_file(percorso, ec);
  if (!Trovato) return;
  std::ifstream file(percorso, std::ios::binary);
  std::ostringstream testo;
  testo << file.rdbuf();
  *this = DaTesto(testo.str());
  Trovato = true;
}

TFileIni TFileIni::DaTesto(std::string_view testo) {
  TFileIni ini;
  ini.Trovato = true;
  // A byte-order mark written by some editors is not part of the first line.
  if (testo.substr(0, 3) == "\xEF\xBB\xBF") testo.remove_prefix(3);
  size_t inizio = 0;
  while (inizio < testo.size()) {
    // "\r\n", a lone "\r" and a lone "\n" each end a line: "a\r\nb" gives "a","b", "a\n\nb" gives
    // "a","","b", and a final line end adds no empty line.
    size_t fine = testo.find_first_of("\r\n", inizio);
    if (fine == std::string_view::npos) fine = testo.size();
    ini.Righe.emplace_back(testo.substr(inizio, fine - inizio));
    if (fine < testo.size() && testo[fine] == '\r' && fine + 1 < testo.size() &&
        testo[fine + 1] == '\n')
      ++fine;
    inizio = fine + 1;
  }
  return ini;
}

int TFileIni::RigaSezione(std::string_view sezione) const {
  for (int i = 0; i < static_cast<int>(Righe.size()); ++i)
    if (const auto nome = NomeSezione(Righe[i]); nome && Uguali(*nome, sezione)) return i;
  return -1;
}

int TFileIni::FineSezione(int intestazione) const {
  int i = intestazione + 1;
  while (i < static_cast<int>(Righe.size()) && !NomeSezione(Righe[i])) ++i;
  return i;
}

int TFileIni::RigaChiave(int intestazione, std::string_view chiave) const {
  // A missing section (-1) becomes a missing key, so Valore returns nothing and the Leggi
  // functions return their defaults.
  if (intestazione < 0) return -1;
  const int fine = FineSezione(intestazione);
  for (int i = intestazione + 1; i < fine; ++i)
    if (const auto voce = Voce(Righe[i]); voce && Uguali(voce->first, chiave)) return i;
  return -1;
}

std::optional<std::string> TFileIni::Valore(std::string_view sezione,
                                            std::string_view chiave) const {
  const int riga = RigaChiave(RigaSezione(sezione), chiave);
  if (riga < 0) return std::nullopt;
  std::string_view valore = Ripulisci(Voce(Righe[riga])->second);
  // Matching outer quotes are dropped: "\"a b\"" gives "a b". A single quote character, or
  // mismatched quotes, stay as written.
  if (valore.size() >= 2 && (valore.front() == '"' || valore.front() == '\'') &&
      valore.back() == valore.front())
    valore = valore.substr(1, valore.size() - 2);
  return std::string(valore);
}

std::string TFileIni::LeggiTesto(std::string_view sezione, std::string_view chiave,
                                 const std::string& predefinito) const {
  return Valore(sezione, chiave).value_or(predefinito);
}

int TFileIni::LeggiIntero(std::string_view sezione, std::string_view chiave,
                          int predefinito) const {
  const auto valore = Valore(sezione, chiave);
  if (!valore) return predefinito;
  const std::string_view testo = Ripulisci(*valore);
  size_t i = 0;
  bool negativo = false;
  // An optional sign; "", "+" or "-" alone give the default.
  if (i < testo.size() && (testo[i] == '+' || testo[i] == '-')) negativo = testo[i++] == '-';
  if (i == testo.size()) return predefinito;
  long long n = 0;
  for (; i < testo.size(); ++i) {
    if (testo[i] < '0' || testo[i] > '9') return predefinito;
    n = n * 10 + (testo[i] - '0');
    // The bound lets -2147483648 through after negation while stopping long digit strings early;
    // positive 2147483648 is refused below.
    if (n > 2147483648LL) return predefinito;  // does not fit an integer
  }
  if (negativo) n = -n;
  if (n > 2147483647LL) return predefinito;
  return static_cast<int>(n);
}

void TFileIni::ScriviTesto(std::string_view sezione, std::string_view chiave,
                           std::string_view valore) {
  const std::string riga = std::string(chiave) + "=" + std::string(valore);
  int intestazione = RigaSezione(sezione);
  if (intestazione < 0) {
    // A blank line is added before a new section only when the last line holds text.
    if (!Righe.empty() && !Ripulisci(Righe.back()).empty()) Righe.emplace_back();
    Righe.push_back("[" + std::string(sezione) + "]");
    Righe.push_back(riga);
    return;
  }
  // Only the first matching line is rewritten, with the key spelled as chiave.
  if (const int esistente = RigaChiave(intestazione, chiave); esistente >= 0) {
    Righe[esistente] = riga;
    return;
  }
  // After the last non-blank line of the section, so a blank separator stays last.
  int dopo = FineSezione(intestazione);
  while (dopo - 1 > intestazione && Ripulisci(Righe[dopo - 1]).empty()) --dopo;
  Righe.insert(Righe.begin() + dopo, riga);
}

void TFileIni::ScriviIntero(std::string_view sezione, std::string_view chiave, int valore) {
  ScriviTesto(sezione, chiave, std::to_string(valore));
}

std::string TFileIni::Testo() const {
  std::string testo;
  // Each line ends in "\n", so "\r\n" files are written back with "\n".
  for (const std::string& r : Righe) testo += r + "\n";
  return testo;
}

void TFileIni::Salva(const std::string& percorso) const {
  const fs::path destinazione(percorso);
  const std::string nome = destinazione.filename().string();
  auto fallisci = [&](int errore) {
    throw TErroreIni("Impossibile salvare il file " + nome + " nella cartella " +
                     destinazione.parent_path().string() + ": " + Motivo(errore) + ".");
  };
  // The temporary file sits in the destination's folder, so rename replaces the file in one step
  // on the same file system.
  std::string modello =
      (destinazione.parent_path() / ("." + nome + ".XXXXXX")).string();
  const int fd = mkstemp(modello.data());
  if (fd < 0) fallisci(errno);
  const std::string testo = Testo();
  size_t scritti = 0;
  int errore = 0;
  // write may write only part of the text or be interrupted by a signal, so it is called again
  // until all is written.
  while (scritti < testo.size()) {
    const ssize_t n = ::write(fd, testo.data() + scritti, testo.size() - scritti);
    if (n < 0) {
      if (errno == EINTR) continue;
      errore = errno;
      break;
    }
    scritti += static_cast<size_t>(n);
  }
  // mkstemp creates the file readable only by its owner; 0644 lets others read the settings too.
  if (!errore && ::fchmod(fd, 0644) != 0) errore = errno;
  // The data reaches the disk before the name points to it.
  if (!errore && ::fsync(fd) != 0) errore = errno;
  if (::close(fd) != 0 && !errore) errore = errno;
  if (!errore && std::rename(modello.c_str(), percorso.c_str()) != 0) errore = errno;
  // On any failure the temporary file is removed, and the destination keeps its old content.
  if (errore) {
    ::unlink(modello.c_str());
    fallisci(errore);
  }
}
