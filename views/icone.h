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
