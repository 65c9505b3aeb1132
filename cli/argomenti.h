// Options of the command line: "--name value" or "--name=value", flags, and plain
// arguments. Every command refuses what it does not know in the same words.
#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

// A bad command line; the message is shown to the user as it stands.
class TErroreComando : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TArgomenti {
 public:
  // flag: options that take no value ("--csv"); posizionali: how many plain arguments the
  // command takes at most. Anything else is a TErroreComando: an unknown option ("-m",
  // "--x"), a value given to a flag, a missing or empty value, a stray word. After "--"
  // every word is a plain argument.
  TArgomenti(const std::vector<std::string>& argomenti, const std::vector<std::string>& ammesse,
             const std::vector<std::string>& flag = {}, size_t posizionali = 0);

  std::optional<std::string> Opzione(const std::string& nome) const;
  std::string Obbligatoria(const std::string& nome) const;  // TErroreComando when missing
  bool Flag(const std::string& nome) const;
  // Integer option within [minimo, massimo], else TErroreComando.
  int Intero(const std::string& nome, int predefinito, int minimo, int massimo) const;
  const std::vector<std::string>& Posizionali() const { return Liberi; }

 private:
  std::map<std::string, std::string> Valori;
  std::vector<std::string> Flags;
  std::vector<std::string> Liberi;
};

// The application folder: --cartella, else the window's: QUINTARIA_DIR, else for an
// installed program the user's data folder, else the folder of the executable.
std::string CartellaApplicazione(const TArgomenti& argomenti);

// Why a file the user names for the command's output cannot be written, as the end of a
// sentence starting with the file's name ("è una cartella"); empty when it can be. Looked
// at before any long work, so a bad name costs nothing.
std::string MotivoFileUscitaNonScrivibile(const std::string& file);

// Exit statuses, as "quintaria-cli aiuto" documents them.
inline constexpr int kStatoErrore = 1;       // the command failed; nothing half-written
inline constexpr int kStatoUso = 2;          // a bad command line
inline constexpr int kStatoRifiutata = 3;    // elabora, ritardi: nothing to work on for that choice
inline constexpr int kStatoConflitti = 4;    // importa: draws in conflict were left as they were

// The commands; each returns the exit status.
int ComandoImporta(const std::vector<std::string>& argomenti);
int ComandoEstrazioni(const std::vector<std::string>& argomenti);
int ComandoPrevisioni(const std::vector<std::string>& argomenti);
int ComandoElabora(const std::vector<std::string>& argomenti);
int ComandoEsiti(const std::vector<std::string>& argomenti);
int ComandoSistema(const std::vector<std::string>& argomenti);
int ComandoProposta(const std::vector<std::string>& argomenti);
int ComandoIncolla(const std::vector<std::string>& argomenti);
int ComandoRitardi(const std::vector<std::string>& argomenti);
int ComandoGiocate(const std::vector<std::string>& argomenti);
