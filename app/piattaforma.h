// What the application takes from the system, in one place: its folder, the short date
// format setting, the pending replacement of the sibling program and the facts the
// information window shows.
#pragma once

#include <QString>
#include <QStringList>

// --cartella DIR (or --cartella=DIR), else QUINTARIA_DIR, else the executable's folder.
QString CartellaDaArgomenti(const QStringList& argomenti, const QString& cartellaEseguibile);

// The settings file of the application folder that holds the short date format.
inline constexpr const char* kFileImpostazioni = "Quintaria.ini";
inline constexpr const char* kChiaveFormatoData = "Regionali/FormatoDataBreve";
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
