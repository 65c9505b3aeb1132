#include "archive/percorsi.h"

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

}  // namespace

std::string CartellaDatiUtente() {
  // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
  fs::path base = Ambiente("XDG_DATA_HOME");
  if (base.empty() || base.is_relative()) base = fs::path(Ambiente("HOME")) / ".local" / "share";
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
  const std::string installati = CartellaFileInstallati(cartellaEseguibile);
  // The program's own installation first: its files match its version.
  aggiungi(installati);
  std::string dirs = Ambiente("XDG_DATA_DIRS");
  if (dirs.empty()) dirs = "/usr/local/share:/usr/share";
  size_t inizio = 0;
  while (inizio <= dirs.size()) {
    const size_t fine = std::min(dirs.find(':', inizio), dirs.size());
    const fs::path d = dirs.substr(inizio, fine - inizio);
    if (d.is_absolute()) aggiungi(d / "quintaria");
    inizio = fine + 1;
  }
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
