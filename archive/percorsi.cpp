#include "archive/percorsi.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "archive/installazione.h"

namespace fs = std::filesystem;

namespace {

std::string Ambiente(const char* nome) {
  const char* v = std::getenv(nome);
  return v ? std::string(v) : std::string();
}

bool Cartella(const fs::path& p) {
  std::error_code ec;
  return fs::is_directory(p, ec);
}

// The absolute folders of a colon-separated list; relative ones are invalid there.
std::vector<std::string> Elenco(const std::string& voci) {
  std::vector<std::string> cartelle;
  size_t inizio = 0;
  while (inizio <= voci.size()) {
    const size_t fine = std::min(voci.find(':', inizio), voci.size());
    const fs::path d = voci.substr(inizio, fine - inizio);
    if (d.is_absolute()) cartelle.push_back(d.string());
    inizio = fine + 1;
  }
  return cartelle;
}

}  // namespace

std::string CartellaCasa() {
  const fs::path casa = Ambiente("HOME");
  if (casa.is_absolute()) return casa.string();
  // Without HOME (a service, "env -i", some sudo setups) the user's entry says it; a
  // relative path would put the archive wherever the program happened to start.
  std::vector<char> spazio(16384);
  passwd voce{};
  passwd* trovata = nullptr;
  if (::getpwuid_r(::getuid(), &voce, spazio.data(), spazio.size(), &trovata) == 0 && trovata &&
      trovata->pw_dir && fs::path(trovata->pw_dir).is_absolute())
    return trovata->pw_dir;
  return {};
}

std::string CartellaDatiUtente() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  fs::path base = Ambiente("XDG_DATA_HOME");
  if (base.empty() || base.is_relative()) {
    const std::string casa = CartellaCasa();
    if (casa.empty()) return {};
    base = fs::path(casa) / ".local" / "share";
  }
  return (base / "quintaria").string();
}

std::string CartellaApplicazionePredefinita(const std::string& cartellaEseguibile) {
  const std::string ambiente = Ambiente("QUINTARIA_DIR");
  if (!ambiente.empty()) return ambiente;
  if (!CartellaFileInstallati(cartellaEseguibile).empty()) return CartellaDatiUtente();
  return cartellaEseguibile;
}

std::vector<std::string> CartelleFileInclusi(const std::string& cartellaEseguibile) {
  std::vector<std::string> cartelle;
  auto aggiungi = [&](const fs::path& p) {
    if (p.empty() || !Cartella(p)) return;
    std::error_code ec;
    const std::string c = fs::weakly_canonical(p, ec).string();
    const std::string voce = ec ? p.string() : c;
    if (std::find(cartelle.begin(), cartelle.end(), voce) == cartelle.end()) cartelle.push_back(voce);
  };
  // The administrator's defaults first ($XDG_CONFIG_DIRS, /etc/xdg by default): kept
  // apart from the shipped files, an upgrade never overwrites them.
  std::string configurazione = Ambiente("XDG_CONFIG_DIRS");
  if (configurazione.empty()) configurazione = "/etc/xdg";
  for (const std::string& d : Elenco(configurazione)) aggiungi(fs::path(d) / "quintaria");
  const std::string installati = CartellaFileInstallati(cartellaEseguibile);
  // Then the program's own installation: its files match its version.
  aggiungi(installati);
  std::string dirs = Ambiente("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  for (const std::string& d : Elenco(dirs)) aggiungi(fs::path(d) / "quintaria");
#ifdef QUINTARIA_CARTELLA_SORGENTI
  // An installed program never reaches into a source tree, even one on the same machine.
  if (installati.empty()) aggiungi(QUINTARIA_CARTELLA_SORGENTI);
#endif
  return cartelle;
}

std::string CercaFile(const std::string& cartella, std::string_view nome,
                      const std::vector<std::string>& inclusi) {
  std::error_code ec;
  const fs::path propria = fs::path(cartella) / nome;
  if (fs::is_regular_file(propria, ec)) return propria.string();
  for (const std::string& c : inclusi) {
    const fs::path f = fs::path(c) / nome;
    if (fs::is_regular_file(f, ec)) return f.string();
  }
  return propria.string();
}

std::string CercaFileApplicazione(const std::string& cartella, std::string_view nome) {
  return CercaFile(cartella, nome, CartelleFileInclusi(CartellaEseguibile()));
}
