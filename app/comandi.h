// The main window's commands in one place: each command's caption, hint, glyph, key, the
// state it needs and what it does, and one function that enables them all from the page
// shown and the session. A new results window is one line where the commands are listed.
#pragma once

#include <functional>
#include <vector>

#include <QKeySequence>
#include <QObject>
#include <QString>

#include "engine/metodi.h"
#include "views/icone.h"

class QAction;
class TSessione;

// When a command can be used.
enum class TRichiede {
  Sempre,      // "Help", "Esci", "Impostazioni", "Informazioni"
  Libero,      // no run at work: "Esegui", the method buttons
  Esecuzione,  // a run at work: "Interrompi"
  Archivio,    // an archive open, whatever the page: windows that read the draws
  Risultati,   // the "Elaborazione" page shown, no run at work: the results commands
  Sistema,     // as Risultati, and the method chosen has a reduced system
};

class TGestoreComandi : public QObject {
  Q_OBJECT
 public:
  // What the enabling reads besides the session.
  struct TStatoFinestra {
    bool PaginaElaborazione = false;
    TMetodo Metodo = 1;
  };

  TGestoreComandi(const TSessione& sessione, std::function<TStatoFinestra()> stato,
                  QObject* genitore);

  // A command named `nome` (its object name). Its key, when it has one, is added to the
  // hint. The action belongs to the handler; a tool bar or a button shows it.
  QAction* Aggiungi(const char* nome, const QString& testo, const QString& suggerimento,
                    TIcona icona, const QKeySequence& tasto, TRichiede richiede,
                    std::function<void()> esegui);
  // The command of that name; null when there is none.
  QAction* Azione(const QString& nome) const;

  // Enables every command from the page shown and the session. Does nothing before
  // Attiva: until its start-up the window keeps its commands as they were built.
  void Aggiorna();
  void Attiva();

 private:
  struct TComando {
    QAction* Azione;
    TRichiede Richiede;
  };

  const TSessione& Sessione;
  std::function<TStatoFinestra()> Stato;
  std::vector<TComando> Comandi;
  bool Attivo = false;
};
