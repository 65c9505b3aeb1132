// What the application takes from the system, in one place: its folder, the short date
// format setting, the pending replacement of the sibling program and the facts the
// information window shows.
#pragma once

#include <QString>
#include <QStringList>

// --cartella DIR (or --cartella=DIR), else QUINTARIA_DIR, else for an installed program
// the user's data folder (the program's own folder is not writable), else the folder of
// the executable (a program run from the build tree).
QString CartellaDaArgomenti(const QStringList& argomenti, const QString& cartellaEseguibile);

// The application folder of an installed program: "quintaria" in the user's data folder
// (~/.local/share/quintaria, or under XDG_DATA_HOME).
QString CartellaDatiUtente();

// For an installed program: creates the application folder and copies into it the files
// the package ships for it. An ".ini" file already there is the player's and stays as it
// is; the others (the help page) follow the installed version. The archive text is not
// copied: it is imported. Does nothing for a program run from the build tree.
void PreparaCartellaApplicazione(const QString& cartella, const QString& cartellaEseguibile);

// The settings file of the application folder that holds the short date format.
inline constexpr const char* kFileImpostazioni = "Quintaria.ini";
inline constexpr const char* kSezioneRegionali = "Regionali";
inline constexpr const char* kChiaveFormatoData = "FormatoDataBreve";
inline constexpr const char* kFormatoDataRichiesto = "dd/MM/yyyy";

// The short date format the application runs with: the setting, "dd/MM/yyyy" when absent.
QString FormatoDataBreve(const QString& cartella);
// False when the setting could not be written (a read-only folder).
bool ImpostaFormatoDataBreve(const QString& cartella, const QString& formato);

// If "velmora1" lies in the folder, "velmora" is replaced by it. Failures are ignored.
void SostituisciProgrammaInAttesa(const QString& cartella);

// "Debian GNU/Linux 12 (bookworm) 6.1" : product name, then kernel major.minor.
QString NomeSistemaOperativo();
// The "model name" of /proc/cpuinfo, else the architecture.
QString ModelloProcessore();
// Free physical memory in KB, rounded down.
quint64 MemoriaDisponibileKB();
