// Where the application folder is and where the files it may hold are read from.
// The folder is the player's: an installed program keeps it under the user's data folder,
// a program run from the build tree uses the build's own folder. The files the program
// ships ("Indirizzo.ini", "GiorniEstrazione.ini", "Aggiornamento.ini", "Quote.ini", the help page) are
// read from the player's folder when there, else from the administrator's defaults
// (/etc/xdg/quintaria), else from the installed data folder, else from the source tree; nothing is copied at the first start. Files the program writes always go
// to the player's folder.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// The user's home: $HOME when absolute, else the home of the user's entry in the password
// database; empty when neither gives an absolute folder.
std::string CartellaCasa();

// "quintaria" under $XDG_DATA_HOME (when absolute), else under ~/.local/share; empty when
// the user has no home.
std::string CartellaDatiUtente();

// The application folder when the command line names none: QUINTARIA_DIR, else for an
// installed program the user's data folder (its own folder is not writable; empty when the
// user has no home), else the folder of the executable (a program run from the build tree).
std::string CartellaApplicazionePredefinita(const std::string& cartellaEseguibile);
// Why there is no such folder when it comes back empty, for every program to say alike
// (lower case: the programs put it after their own name or capitalise it).
inline constexpr const char* kCartellaCasaSconosciuta =
    "la cartella dell'utente non è nota (HOME non è impostata o non è un percorso assoluto, e "
    "il database degli utenti non ne indica una): indicare la cartella dell'applicazione con "
    "--cartella o QUINTARIA_DIR.";

// The folders holding the shipped files, in the order they are searched: the
// administrator's "$XDG_CONFIG_DIRS/quintaria" (default /etc/xdg), the installed
// program's own "share/quintaria", every "$XDG_DATA_DIRS/quintaria" (default
// /usr/local/share:/usr/share), and for a program run from the build tree the source
// tree's data folder. Only folders that exist.
std::vector<std::string> CartelleFileInclusi(const std::string& cartellaEseguibile);

// The file `nome` to read: in `cartella` when it is there, else the first shipped copy in
// `inclusi`; when there is none, the path in `cartella` (which reads as a missing file).
std::string CercaFile(const std::string& cartella, std::string_view nome,
                      const std::vector<std::string>& inclusi);
// The same with the shipped folders of the running program.
std::string CercaFileApplicazione(const std::string& cartella, std::string_view nome);
