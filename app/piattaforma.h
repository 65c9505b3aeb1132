// What the application takes from the system, in one place: its folder, the short date
// format setting, the pending replacement of the sibling program and the facts the
// information window shows.
#pragma once

#include <QString>
#include <QStringList>

struct TProgrammaFinestra;
class TIstanzaUnica;

// The window program's name and texts for its command line.
const TProgrammaFinestra& ProgrammaQuintaria();

// The application folder: the one given with --cartella, else QUINTARIA_DIR, else for an
// installed program the user's data folder (the program's own folder is not writable),
// else the folder of the executable (a program run from the build tree).
QString CartellaApplicazione(const QString& daRigaDiComando);

// For an installed program, creates the application folder. The files the package ships
// are read where they are installed: nothing is copied.
void PreparaCartellaApplicazione(const QString& cartella);

// True when this copy holds the folder; otherwise the running copy was called forward (or,
// when it did not answer, the player is told it is open) and this one must end.
bool ContinuaComePrimaCopia(TIstanzaUnica& istanza, const QString& cartella);

// The help page to open: the player's, else the installed one, else the source tree's.
QString PaginaGuida(const QString& cartella);

// The settings file of the application folder that holds the short date format.
inline constexpr const char* kFileImpostazioni = "Quintaria.ini";
inline constexpr const char* kSezioneRegionali = "Regionali";
inline constexpr const char* kChiaveFormatoData = "FormatoDataBreve";
inline constexpr const char* kFormatoDataRichiesto = "dd/MM/yyyy";

// The short date format the application runs with: the setting, "dd/MM/yyyy" when absent.
QString FormatoDataBreve(const QString& cartella);
// False when the setting could not be written (a read-only folder).
bool ImpostaFormatoDataBreve(const QString& cartella, const QString& formato);

// The player's monthly spending limit on plays, in cents, in the same file; 0 for none
// (also when the setting is missing or not an amount).
inline constexpr const char* kSezioneGiocate = "Giocate";
inline constexpr const char* kChiaveLimiteMensile = "LimiteSpesaMensile";
qint64 LimiteSpesaMensile(const QString& cartella);
// 0 removes the limit. False when the setting could not be written.
bool ImpostaLimiteSpesaMensile(const QString& cartella, qint64 centesimi);

// If "velmora1" lies in the folder, "velmora" is replaced by it. Failures are ignored.
void SostituisciProgrammaInAttesa(const QString& cartella);

// "Debian GNU/Linux 12 (bookworm) 6.1" : product name, then kernel major.minor.
QString NomeSistemaOperativo();
// The "model name" of /proc/cpuinfo, else the architecture.
QString ModelloProcessore();
// Free physical memory in KB, rounded down.
quint64 MemoriaDisponibileKB();
