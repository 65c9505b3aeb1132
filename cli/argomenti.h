// Options of the command line: "--name value" pairs and plain arguments.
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
  // flag: options that take no value ("--csv").
  TArgomenti(const std::vector<std::string>& argomenti, const std::vector<std::string>& ammesse,
             const std::vector<std::string>& flag = {});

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

// The application folder: --cartella, else QUINTARIA_DIR, else TErroreComando.
std::string CartellaApplicazione(const TArgomenti& argomenti);

// The commands; each returns the exit status.
int ComandoImporta(const std::vector<std::string>& argomenti);
int ComandoEstrazioni(const std::vector<std::string>& argomenti);
int ComandoPrevisioni(const std::vector<std::string>& argomenti);
int ComandoElabora(const std::vector<std::string>& argomenti);
int ComandoSistema(const std::vector<std::string>& argomenti);
