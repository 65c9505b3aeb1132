// The updater's setting file "Aggiornamento.ini", shipped with the address of a public copy
// of the archive:
//   [Aggiornamento]
//   Indirizzo=https://...
//   TempoMassimo=30        (a source that sends less than 4 KB in this many seconds is
//                           given up)
//   DurataMassima=600      (seconds a whole download or a pipe may take)
#pragma once

#include <QString>

inline constexpr const char* kFileAggiornamento = "Aggiornamento.ini";

// The value of a key as raw text: section and key names without regard to case, the value
// trimmed and otherwise as written (a comma or a semicolon survives). A missing file,
// section or key reads as empty.
QString ValoreIni(const QString& percorso, const QString& sezione, const QString& chiave);

struct TImpostazioniAggiornamento {
  QString Indirizzo;
  int TempoMassimoSecondi = 30;
  int DurataMassimaSecondi = 600;
};

// "Aggiornamento.ini" of the application folder, else the one shipped with the program.
TImpostazioniAggiornamento LeggiImpostazioniAggiornamento(const QString& cartella);

// True for an http:// or https:// address; anything else is a file path.
bool SorgenteInRete(const QString& sorgente);
// Empty when the source can be read; else why not, in Italian: an address of a scheme
// other than http, https or file, or one that does not parse.
QString SorgenteNonValida(const QString& sorgente);
// The file a source that is not in the network names: a file:// address (of this computer)
// as its path, anything else as it stands.
QString FileDellaSorgente(const QString& sorgente);
