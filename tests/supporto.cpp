#include "supporto.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <filesystem>
#include <mutex>
#include <stdexcept>

#include "archive/archivio.h"
#include "archive/importa.h"

namespace fs = std::filesystem;

namespace {
// Never destroyed: the exit handler that empties it runs after static destructors.
std::vector<std::string>& CartelleDaRimuovere() {
  static auto* cartelle = new std::vector<std::string>;
  return *cartelle;
}

void RimuoviCartelle() {
  std::error_code ec;
  for (const std::string& c : CartelleDaRimuovere()) {
    // Tests may leave a folder read-only.
    fs::permissions(c, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(c, ec);
  }
}
}  // namespace

std::string NuovaCartellaTemporanea() {
  static std::mutex guardia;
  const std::lock_guard<std::mutex> blocco(guardia);
  static const bool registrata = (std::atexit(RimuoviCartelle), true);
  (void)registrata;
  std::string modello = (fs::temp_directory_path() / "quintaria-XXXXXX").string();
  if (!mkdtemp(modello.data()))
    throw std::runtime_error("Impossibile creare una cartella temporanea.");
  CartelleDaRimuovere().push_back(modello);
  return modello;
}

const std::string& CartellaStorico() {
  static const std::string cartella = [] {
    std::string c = NuovaCartellaTemporanea();
    ImportaFileStorico(c, PasswordArchivio(), QUINTARIA_STORICO);
    return c;
  }();
  return cartella;
}

std::string CreaArchivio(const std::vector<TEstrazione>& estrazioni) {
  const std::string cartella = NuovaCartellaTemporanea();
  TArchivio::Crea(cartella, PasswordArchivio());
  TArchivio archivio;
  archivio.Apri(cartella, PasswordArchivio());
  archivio.InserisciTutte(estrazioni);
  return cartella;
}

void ScriviNumeri(TVistaArchivio& vista, std::array<int, 5> numeri) {
  for (int r = 0; r < kNumeroRuote; ++r)
    for (int p = 1; p <= 5; ++p) vista.ImpostaCampo(OrdinaleCampo(r, p), numeri[p - 1]);
}

TEstrazione Estrazione(int anno, int mese, int giorno, int concorso, std::array<int, 5> numeri) {
  TEstrazione e;
  e.ESTRAZ = CodificaData(anno, mese, giorno);
  e.CONCORSO = static_cast<int16_t>(concorso);
  for (int r = 0; r < kNumeroRuote; ++r)
    for (int p = 1; p <= 5; ++p) e.Numero(r, p) = static_cast<int16_t>(numeri[p - 1]);
  return e;
}

std::string LeggiTesto(const std::string& percorso) {
  std::ifstream f(percorso, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

TUscitaComando EseguiProgramma(const std::string& programma, const std::string& argomenti) {
  const std::string cartella = NuovaCartellaTemporanea();
  const std::string comando = "'" + programma + "' " + argomenti + " >'" + cartella +
                              "/out' 2>'" + cartella + "/err'";
  const int stato = std::system(comando.c_str());
  TUscitaComando u;
  u.Stato = WIFEXITED(stato) ? WEXITSTATUS(stato) : -1;
  u.Output = LeggiTesto(cartella + "/out");
  u.Errori = LeggiTesto(cartella + "/err");
  return u;
}
