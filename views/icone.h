// Small vector glyphs for the tool bars, drawn at run time so the program ships no
// image files.
#pragma once

#include <QIcon>

enum class TIcona {
  Esegui, Interrompi, Dettagli, Grafici, Cerchio, Sistema, Stampa, Help, Esci,
  Impostazioni, Informazioni, MetodoLibero, MetodoScelto,
  Inizio, Precedente, Successivo, Fine, Nuovo, Elimina, Modifica, Conferma, Annulla,
  Ricarica, Incolla
};

QIcon Icona(TIcona icona);

class QAction;
class QLabel;
class QToolBar;
class QWidget;

// A tool bar command with its glyph and hint (no status-bar text).
QAction* Comando(QToolBar* barra, const QString& testo, const QString& suggerimento, TIcona icona);
// A label, bold when asked.
QLabel* Etichetta(const QString& testo, QWidget* genitore, bool grassetto = false);
