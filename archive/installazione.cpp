/*
 * Finds the running executable's folder through the Linux link /proc/self/exe, checks whether it
 * is a "bin" folder with a "share/quintaria" sibling, and from that picks where the shipped
 * archive text lies. ArchivioIncluso calls CartellaFileInstallati on the folder a caller passes
 * in, and each error comes back as an empty string rather than an exception.
 */
#include "archive/installazione.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

std::string CartellaEseguibile() {
  std::error_code ec;
  const fs::path eseguibile = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  return eseguibile.parent_path().string();
}

std::string CartellaFileInstallati(const std::string& cartellaEseguibile) {
  if (cartellaEseguibile.empty()) return {};
  std::error_code ec;
  // Links and dot segments are resolved first, so the "bin" test looks at the folder's real last
  // name.
  const fs::path bin = fs::weakly_canonical(cartellaEseguibile, ec);
  if (ec || bin.filename() != "bin") return {};
  const fs::path condivisa = bin.parent_path() / "share" / "quintaria";
  return fs::is_directory(condivisa, ec) ? condivisa.string() : std::string();
}

std::string ArchivioIncluso(const std::string& cartellaEseguibile) {
  std::error_code ec;
  const std::string installati = CartellaFileInstallati(cartellaEseguibile);
  if (!installati.empty()) {
    // An installed program never reaches into a source tree, even one on the same machine.
    const fs::path incluso = fs::path(installati) / kNomeArchivioIncluso;
    return fs::is_regular_file(incluso, ec) ? incluso.string() : std::string();
  }
#ifdef QUINTARIA_STORICO_SORGENTI
  if (fs::is_regular_file(QUINTARIA_STORICO_SORGENTI, ec)) return QUINTARIA_STORICO_SORGENTI;
#endif
  return {};
}
