/*
 * Builds the geometry and the content of the delays report for report/stampa. Geometria picks one
 * column table for each kind of table. Contenuto fills the five header values in the order of the
 * geometry's five lines and serves cells from the caller's rows. Both take the same
 * TTabellaRitardi, so that the columns and the cells agree.
 */
#include "report/stamparitardi.h"

#include "archive/estrazione.h"

TGeometriaReport TStampaRitardi::Geometria(TTabellaRitardi tabella, const std::vector<int>& ruote) {
  TGeometriaReport g;
  g.AltezzaTestata = 50.0;
  g.LarghezzaTitolo = 190.0;
  g.FineDidascalie = 70.0;
  g.InizioValori = 71.0;
  g.LarghezzaValori = 119.0;
  g.Righe = {{10.6, "Estrazioni Aggiornate al:"},
             {15.3, "Ritardi all'estrazione del:"},
             {20.1, "Ruota:"},
             {25.1, "Frequenze dal:"},
             {30.2, "Il caso:"}};
  g.AltoNumeroPagina = 36.0;
  g.AltoTitoliColonne = 41.0;
  g.AltezzaTitoliColonne = 8.0;
  // On A4 portrait with the default 10 mm margins, (277 − 50) / 6 leaves 37 detail rows a page.
  g.AltezzaDettaglio = 6.0;
  g.PuntiTesto = 9;
  switch (tabella) {
    case TTabellaRitardi::Numeri:
      g.Colonne = {{"RUOTA", 0.0, 24.0, 10},        {"NUMERO", 24.0, 18.0, 0},
                   {"RITARDO", 42.0, 20.0, 0},      {"RIT. MAX", 62.0, 20.0, 0},
                   {"FREQUENZA", 82.0, 22.0, 0},    {"ULTIMA", 104.0, 24.0, 10},
                   {"FREQ. ATTESA", 128.0, 28.0, 12}, {"PROB. RITARDO", 156.0, 32.0, 12}};
      break;
    case TTabellaRitardi::Ambi:
      g.Colonne = {{"RUOTA", 0.0, 26.0, 10},     {"AMBO", 26.0, 22.0, 5},
                   {"RITARDO", 48.0, 22.0, 0},   {"RIT. MAX", 70.0, 22.0, 0},
                   {"FREQUENZA", 92.0, 24.0, 0}, {"ULTIMA", 116.0, 28.0, 10},
                   {"PROB. RITARDO", 144.0, 40.0, 12}};
      break;
    case TTabellaRitardi::Tabellone: {
      g.Colonne = {{"NUMERO", 0.0, 19.0, 0}};
      double sinistra = 19.0;
      // Each wheel adds a 15 mm column after the 19 mm number column: with three wheels the left
      // edges are 19, 34 and 49, and the page number ends at 64 mm. Each entry of ruote is used as
      // an index into CodiciRuote.
      for (int r : ruote) {
        g.Colonne.push_back({CodiciRuote[r], sinistra, 15.0, 0});
        sinistra += 15.0;
      }
      break;
    }
  }
  return g;
}

TContenutoReport TStampaRitardi::Contenuto(TTabellaRitardi tabella,
                                           const TIntestazioneRitardi& intestazione,
                                           const std::vector<std::vector<std::string>>& righe) {
  TContenutoReport c;
  c.Titolo = tabella == TTabellaRitardi::Ambi        ? QStringLiteral("RITARDI E FREQUENZE - AMBI")
             : tabella == TTabellaRitardi::Tabellone ? QStringLiteral("RITARDI E FREQUENZE - TABELLONE")
                                                     : QStringLiteral("RITARDI E FREQUENZE");
  const QString caso = tabella == TTabellaRitardi::Ambi
                           ? QStringLiteral("a ogni estrazione un ambo esce 2 volte su 801")
                           : QStringLiteral("a ogni estrazione un numero esce 1 volta su 18");
  c.Valori = {intestazione.AggiornateAl, intestazione.Estrazione, intestazione.Ruota,
              intestazione.Dal, caso + QStringLiteral(", qualunque sia il ritardo")};
  c.NumeroRighe = static_cast<int>(righe.size());
  // Captures righe by reference. A row with fewer cells than the columns yields an empty cell,
  // which an integer column prints blank.
  c.Cella = [&righe](int riga, int colonna) {
    const auto& celle = righe[static_cast<size_t>(riga)];
    return colonna < static_cast<int>(celle.size())
               ? QString::fromStdString(celle[static_cast<size_t>(colonna)])
               : QString();
  };
  return c;
}
