// Initialisation files (".ini") as the application has always read them: "[Section]"
// headers and "Key=Value" lines, section and key names compared without regard to case,
// values kept as the raw text after the "=" (a comma or a backslash is just a character).
// One reader and writer for every ".ini" of the application folder.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// A file that could not be written; the message is Italian, fit to show the user.
class TErroreIni : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TFileIni {
 public:
  TFileIni() = default;
  // Reads the file; a missing or unreadable file reads as empty (every key missing).
  explicit TFileIni(const std::string& percorso);

  // Whether the file existed when it was read.
  bool Esiste() const { return Trovato; }

  // The first value of the key in the first section of that name, blanks around it
  // removed and one pair of enclosing quotes dropped; nullopt when the key is missing.
  std::optional<std::string> Valore(std::string_view sezione, std::string_view chiave) const;
  std::string LeggiTesto(std::string_view sezione, std::string_view chiave,
                         const std::string& predefinito = {}) const;
  // A decimal integer (optional sign, blanks around it); anything else gives predefinito.
  int LeggiIntero(std::string_view sezione, std::string_view chiave, int predefinito) const;

  // Replaces the value of the key, else appends the key to its section, else appends the
  // section. Other lines (comments, other sections) stay as they were.
  void ScriviTesto(std::string_view sezione, std::string_view chiave, std::string_view valore);
  void ScriviIntero(std::string_view sezione, std::string_view chiave, int valore);

  // Writes the whole file through a temporary file renamed over it, so an interrupted
  // save leaves either the old file or the new one. TErroreIni on failure.
  void Salva(const std::string& percorso) const;

  // The text the file would hold.
  std::string Testo() const;
  // Reads the text of a file (tests and callers that hold the text already).
  static TFileIni DaTesto(std::string_view testo);

 private:
  // The line of the section header, -1 when missing; the end of that section.
  int RigaSezione(std::string_view sezione) const;
  int FineSezione(int intestazione) const;
  int RigaChiave(int intestazione, std::string_view chiave) const;

  std::vector<std::string> Righe;
  bool Trovato = false;
};
