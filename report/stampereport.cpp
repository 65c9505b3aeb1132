/*
 * Holds the fixed layouts of the verification and forecast reports and turns their header values
 * and grid rows into report content. Each Geometria builds its table once, on its first call, into
 * a function-local static and hands out a reference that stays valid for the rest of the run.
 * Contenuto gives its header values in the order of that geometry's lines.
 */
#include "report/stampereport.h"

#include <utility>

#include "archive/data.h"
#include "engine/metodi.h"

namespace {

TGeometriaReport CreaGeometriaVerifica() {
  TGeometriaReport g;
  g.Orientamento = QPageLayout::Landscape;
  g.AltezzaTestata = 40.0;
  g.FineDidascalie = 129.4;
  g.InizioValori = 129.9;
  g.LarghezzaValori = 93.4;
  g.AltezzaRiga = 4.3;
  g.Righe = {{10.6, "Ruota:"}, {15.3, "Posizione:"}, {19.6, "Metodo:"}};
  g.AltoNumeroPagina = 25.0;
  g.AltoTitoliColonne = 30.7;
  g.AltezzaTitoliColonne = 9.3;
  // In landscape with 10 mm margins the usable height is 190 mm, so (190 − 40) / 9.8 gives 15 rows
  // a page. ValoreCampo cuts text cells to each column's Dimensione: a 60-character PREVISIONE
  // prints its first 50.
  g.AltezzaDettaglio = 9.8;
  // Fields ESTRAZ (text 15), PREV (50), RUOTE (2), ESTRAZIONE (integer), SORTE (20), NUMERI (15).
  g.Colonne = {{"ESTRAZ", 0.0, 28.3, 15},      {"PREVISIONE", 28.0, 107.2, 50},
               {"RUOTE", 134.9, 18.5, 2},     {"ESTRAZIONE", 153.2, 29.1, 0},
               {"SORTE", 182.0, 32.0, 20},    {"NUMERI", 213.8, 63.0, 15}};
  return g;
}

TGeometriaReport CreaGeometriaCicloAltre() {
  TGeometriaReport g;
  g.Orientamento = QPageLayout::Portrait;
  g.AltezzaTestata = 54.2;
  g.LarghezzaTitolo = 188.6;
  g.FineDidascalie = 95.0;
  g.InizioValori = 96.0;
  g.LarghezzaValori = 93.4;
  g.AltezzaRiga = 4.3;
  g.Righe = {{10.6, "Estrazioni Aggiornate al:"},
             {15.3, "Previsione per l'estrazione del:"},
             {20.1, "Previsione in gioco per estrazioni:"},
             {25.1, "Prima Ruota:"},
             {30.2, "Seconda Ruota:"},
             {35.2, "Vincite verificate per previsioni:"}};
  g.AltoNumeroPagina = 40.2;
  g.AltoTitoliColonne = 45.2;
  g.AltezzaTitoliColonne = 9.3;
  // With the default margins, (277 − 54.2) / 9.8 gives 22 rows a portrait page.
  g.AltezzaDettaglio = 9.8;
  // Fields Ruote (text 10), Prev (80), Vinte, RitAtt, RitSto (integers).
  g.Colonne = {{"RUOTE", 0.0, 18.5, 10},
               {"PREVISIONI", 18.3, 116.9, 80},
               {"VINTE", 134.9, 18.5, 0},
               {"RIT. ATT.", 153.2, 18.5, 0},
               {"RIT. STO.", 171.4, 18.5, 0}};
  return g;
}

}  // namespace

const TGeometriaReport& TStampaVerifica::Geometria() {
  static const TGeometriaReport g = CreaGeometriaVerifica();
  return g;
}

TContenutoReport TStampaVerifica::Contenuto(const QString& nomeMetodo, const QString& ruota,
                                            const QString& posizione, int righe,
                                            std::function<QString(int, int)> cella) {
  TContenutoReport c;
  c.Titolo = QStringLiteral("VERIFICA USCITE PREVISIONE");
  // The order is fixed by the geometry's lines: Ruota, Posizione, Metodo.
  c.Valori = {ruota, posizione, nomeMetodo};
  c.NumeroRighe = righe;
  c.Cella = std::move(cella);
  return c;
}

TIntestazioneCicloAltre TStampaCicloAltre::Intestazione(const TRiepilogoElaborazione& riepilogo) {
  TIntestazioneCicloAltre i;
  i.NomeMetodo = QString::fromUtf8(NomeMetodo(riepilogo.Metodo));
  i.AggiornateAl = QString::fromStdString(DataInTesto(riepilogo.AggiornateAl));
  i.Estrazione = QString::fromStdString(TestoEstrazione(riepilogo));
  i.Gioco = riepilogo.Gioco;
  i.PrimaRuota = QString::fromStdString(TestoScelta(riepilogo.Prima));
  i.SecondaRuota = QString::fromStdString(TestoScelta(riepilogo.Seconda));
  i.Verifica = EstrazioniVerificate(riepilogo);
  return i;
}

const TGeometriaReport& TStampaCicloAltre::Geometria() {
  static const TGeometriaReport g = CreaGeometriaCicloAltre();
  return g;
}

TContenutoReport TStampaCicloAltre::Contenuto(const TIntestazioneCicloAltre& i,
                                              const std::vector<TCelleGriglia>& righe) {
  TContenutoReport c;
  c.Titolo = QStringLiteral("LA QUINTARIA DEL 2004 - ") + i.NomeMetodo;
  // Six values for the six header lines, in their order. Gioco and Verifica are written as plain
  // decimal numbers.
  c.Valori = {i.AggiornateAl,  i.Estrazione,   QString::number(i.Gioco),
              i.PrimaRuota,    i.SecondaRuota, QString::number(i.Verifica)};
  c.NumeroRighe = static_cast<int>(righe.size());
  // Captures righe by reference, so the rows must live as long as the content. Each row is indexed
  // directly by the column number, 0 to 4.
  c.Cella = [&righe](int riga, int colonna) {
    return QString::fromStdString(righe[riga][colonna]);
  };
  return c;
}

bool TStampaCicloAltre::ScriviPdf(const TIntestazioneCicloAltre& intestazione,
                                  const std::vector<TCelleGriglia>& righe, const QString& file,
                                  QString* errore) {
  // The content refers to righe only while this call runs, because the PDF is composed before
  // ScriviPdfReport returns.
  return ScriviPdfReport(Geometria(), Contenuto(intestazione, righe), file, errore);
}
