/*
 * Turns a command's words into option values, flags and plain arguments, refusing any mistake with
 * a TErroreComando whose text is shown as it stands. The constructor reads the words once; the
 * accessors then only look up what it stored. CartellaApplicazione picks the archive folder.
 * MotivoFileUscitaNonScrivibile checks an output name with stat, statfs and access before any work
 * starts.
 */
#include "cli/argomenti.h"

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "archive/installazione.h"
#include "archive/messaggi.h"
#include "archive/percorsi.h"
#include "archive/uscita.h"

TArgomenti::TArgomenti(const std::vector<std::string>& argomenti,
                       const std::vector<std::string>& ammesse,
                       const std::vector<std::string>& flag, size_t posizionali) {
  auto contiene = [](const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
  };
  auto libero = [&](const std::string& a) {
    // With posizionali at 0, every plain word is refused.
    if (Liberi.size() >= posizionali)
      throw TErroreComando("Argomento non previsto: " + Citazione(a) + ".");
    Liberi.push_back(a);
  };
  bool soloLiberi = false;
  for (size_t i = 0; i < argomenti.size(); ++i) {
    const std::string& a = argomenti[i];
    // A lone "-" and an empty word are plain arguments, never options.
    if (soloLiberi || a == "-" || a.empty() || a[0] != '-') {
      libero(a);
      continue;
    }
    // "--" itself is not stored; later words such as "--csv" become plain arguments.
    if (a == "--") {
      soloLiberi = true;
      continue;
    }
    // "--name=value" is "--name value" written as one word; "-m" is no option of ours.
    const size_t uguale = a.find('=');
    // For "--gioco=10", uguale is 7, so substr(2, 5) gives "gioco". Words like "-m" and "--=x"
    // give an empty name and are rejected as unknown.
    const std::string nome =
        a.rfind("--", 0) == 0 ? a.substr(2, uguale == std::string::npos ? uguale : uguale - 2)
                              : std::string();
    const std::string opzione = "--" + nome;
    if (nome.empty() || (!contiene(flag, nome) && !contiene(ammesse, nome)))
      throw TErroreComando("Opzione sconosciuta: " +
                           Citazione(uguale == std::string::npos ? a : a.substr(0, uguale)) + ".");
    // Said twice, one of the two would be dropped without a word.
    auto ripetuta = [&] {
      if (Valori.count(nome) || contiene(Flags, nome))
        throw TErroreComando("L'opzione " + opzione + " è indicata più di una volta.");
    };
    // A name listed both as a flag and as an option behaves as a flag.
    if (contiene(flag, nome)) {
      if (uguale != std::string::npos)
        throw TErroreComando("L'opzione " + opzione + " non vuole un valore.");
      ripetuta();
      Flags.push_back(nome);
      continue;
    }
    std::string valore;
    if (uguale != std::string::npos) {
      valore = a.substr(uguale + 1);
    } else {
      // The next word is taken as the value whatever it looks like: "--metodo --csv" gives metodo
      // the value "--csv".
      if (i + 1 >= argomenti.size())
        throw TErroreComando("Manca il valore dell'opzione " + opzione + ".");
      valore = argomenti[++i];
    }
    // Both "--x=" and an empty next word are refused here.
    if (valore.empty()) throw TErroreComando("Manca il valore dell'opzione " + opzione + ".");
    // This runs after the value is read, so a missing value is reported before a repetition.
    ripetuta();
    Valori[nome] = std::move(valore);
  }
}

std::optional<std::string> TArgomenti::Opzione(const std::string& nome) const {
  auto it = Valori.find(nome);
  if (it == Valori.end()) return std::nullopt;
  return it->second;
}

std::string TArgomenti::Obbligatoria(const std::string& nome) const {
  auto v = Opzione(nome);
  if (!v) throw TErroreComando("Manca l'opzione obbligatoria --" + nome + ".");
  return *v;
}

bool TArgomenti::Flag(const std::string& nome) const {
  return std::find(Flags.begin(), Flags.end(), nome) != Flags.end();
}

int TArgomenti::Intero(const std::string& nome, int predefinito, int minimo, int massimo) const {
  auto v = Opzione(nome);
  if (!v) return predefinito;
  const std::string errore = "Il valore di --" + nome + " deve essere un numero intero da " +
                             std::to_string(minimo) + " a " + std::to_string(massimo) + ".";
  // Digits only, so a sign or a space is refused. The limit of nine digits keeps stoi within int
  // (at most 999999999); leading zeros pass, so "007" gives 7.
  if (v->empty() || v->size() > 9 ||
      !std::all_of(v->begin(), v->end(), [](char c) { return c >= '0' && c <= '9'; }))
    throw TErroreComando(errore);
  const int n = std::stoi(*v);
  if (n < minimo || n > massimo) throw TErroreComando(errore);
  return n;
}

std::string CartellaApplicazione(const TArgomenti& argomenti) {
  if (auto c = argomenti.Opzione("cartella")) return *c;
  // The folder the window uses, so both work on the same archive.
  const std::string cartella = CartellaApplicazionePredefinita(CartellaEseguibile());
  // The message is kCartellaCasaSconosciuta with its first character replaced by "L".
  if (cartella.empty())
    throw TErroreComando("L" + std::string(kCartellaCasaSconosciuta + 1));
  return cartella;
}

namespace {
// The kernel's own file systems: their files describe the system, writing them is never
// saving a result.
bool FileSystemDelKernel(const std::string& percorso) {
  struct statfs fs {};
  // If statfs fails, the path is not counted as a kernel file system, and the later checks decide.
  if (::statfs(percorso.c_str(), &fs) != 0) return false;
  switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEBUGFS_MAGIC: case SECURITYFS_MAGIC:
    case TRACEFS_MAGIC: case CGROUP_SUPER_MAGIC: case CGROUP2_SUPER_MAGIC: case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC: case PSTOREFS_MAGIC:
      return true;
    default:
      return false;
  }
}
}  // namespace

std::string MotivoFileUscitaNonScrivibile(const std::string& file) {
  if (file.empty()) return "non è un nome di file";
  // Said before any work: the write would refuse it anyway, after the whole run.
  if (DestinazioneUscita(file).Errore == EACCES)
    return "è un collegamento simbolico di un altro utente in una cartella condivisa, e non "
           "viene seguito";
  struct stat s {};
  const bool esiste = ::stat(file.c_str(), &s) == 0;
  if (!esiste && errno != ENOENT) return "non è accessibile (" + DescrizioneErrore(errno) + ")";
  if (esiste && S_ISDIR(s.st_mode)) return "è una cartella: indicare il nome di un file";
  // For a file that does not exist, its folder is tested: "/proc/x" gives "/proc/.", and "out.csv"
  // gives "." because find_last_of returns npos and npos + 1 is 0.
  if (FileSystemDelKernel(esiste ? file : file.substr(0, file.find_last_of('/') + 1) + "."))
    return "è un file speciale del sistema (/proc, /sys), non un file in cui scrivere";
  // Regular files, pipes and character devices are accepted; sockets and block devices are not.
  if (esiste && !S_ISREG(s.st_mode) && !S_ISFIFO(s.st_mode) && !S_ISCHR(s.st_mode))
    return "è un file speciale, non un file in cui scrivere";
  const size_t barra = file.find_last_of('/');
  // "a.csv" gives ".", "/a.csv" gives "/", and "d/a.csv" gives "d".
  const std::string cartella = barra == std::string::npos ? "." : barra == 0 ? "/" : file.substr(0, barra);
  struct stat c {};
  if (::stat(cartella.c_str(), &c) != 0)
    return errno == ENOENT ? "non si può creare: la cartella \"" + cartella + "\" non esiste"
                           : "non si può creare: la cartella \"" + cartella +
                                 "\" non è accessibile (" + DescrizioneErrore(errno) + ")";
  if (!S_ISDIR(c.st_mode)) return "non si può creare: \"" + cartella + "\" non è una cartella";
  // An existing file must be writable itself, besides its folder.
  if (esiste && ::access(file.c_str(), W_OK) != 0)
    return "non si può scrivere (" + DescrizioneErrore(errno) + ")";
  // A regular file is written beside its target and renamed onto it: the folder must take it.
  if ((!esiste || S_ISREG(s.st_mode)) && ::access(cartella.c_str(), W_OK | X_OK) != 0)
    return "non si può creare nella cartella \"" + cartella + "\" (" + DescrizioneErrore(errno) + ")";
  // An empty string means the file can be written.
  return {};
}
