// The one report painter of the application. A report is data: the page, a header band
// with a title, caption/value lines, the page number and framed column titles, and one
// framed detail row per table row, all in millimetres from the page margins. The same
// routine draws on a printer, into a PDF file and for the command line; the paginator is
// a plain function. Qt Gui only: the printer dialog lives with the windows (views/stampante).
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include <QPageLayout>
#include <QString>
#include <QStringList>

class QPagedPaintDevice;

struct TColonnaReport {
  const char* Titolo;
  double Sinistra;   // mm from the left margin
  double Larghezza;  // mm
  int Dimensione;    // characters of a text field; 0 for an integer field
};

struct TRigaTestata {
  double Alto;  // mm from the top of the header band
  const char* Didascalia;
};

struct TGeometriaReport {
  QPageLayout::Orientation Orientamento = QPageLayout::Portrait;  // always A4
  double Margine = 10.0;
  double AltezzaTestata = 0;        // the header band, printed on every page
  double LarghezzaTitolo = 0;       // the title's centring box; 0: the whole band
  double AltezzaTitolo = 9.0;
  int PuntiTitolo = 18;
  double FineDidascalie = 0;        // captions are right-aligned in a box ending here
  double InizioValori = 0;          // values are left-aligned from here
  double LarghezzaValori = 0;
  double AltezzaRiga = 5.0;         // height of a caption or value label
  std::vector<TRigaTestata> Righe;
  // "Pagina n di m", right-aligned to the last column's right edge, this far from the top
  // of the band, in the space between the header lines and the column titles.
  double AltoNumeroPagina = 0;
  int PuntiNumeroPagina = 8;
  double AltoTitoliColonne = 0;
  double AltezzaTitoliColonne = 0;
  double AltezzaDettaglio = 0;
  int PuntiTesto = 10;
  std::vector<TColonnaReport> Colonne;
};

// What one print shows. Cells are asked for as the pages are drawn, so a list of millions
// of rows is never copied.
struct TContenutoReport {
  QString Titolo;
  QStringList Valori;  // one per header line, in the order of the geometry's lines
  int NumeroRighe = 0;
  std::function<QString(int riga, int colonna)> Cella;  // as the grid holds it
};

// The text a field holds: a text field cut to its size; an integer field the number
// written plainly, blank when the cell is empty or not a number.
QString ValoreCampo(const TColonnaReport& colonna, const QString& cella);

// Detail rows that fit under the header of a page whose printable height is `altezza` mm.
int RighePerPagina(const TGeometriaReport& geometria, double altezza);
// The pages as (first row, number of rows); none when there is no row.
std::vector<std::pair<int, int>> Impagina(const TGeometriaReport& geometria, int righe,
                                          double altezza);
// The text of the page number on page `pagina` (1..) of `pagine`.
QString TestoNumeroPagina(int pagina, int pagine);
// Printable height of the geometry's A4 page.
double AltezzaUtileA4(const TGeometriaReport& geometria);

// A4 in the geometry's orientation with its margins, before any dialog is shown.
void PreparaPagina(QPagedPaintDevice& dispositivo, const TGeometriaReport& geometria);
// Draws every page. A detail cell's text stays whole inside its box: on one line at the
// report's size when it fits, else a little smaller, else wrapped over the lines the row
// holds. `avanzamento` (may be empty) hears of each page before it is drawn and
// stops the print by returning false. False when stopped or the device would not start.
bool DisegnaReport(QPagedPaintDevice& dispositivo, const TGeometriaReport& geometria,
                   const TContenutoReport& contenuto,
                   const std::function<bool(int pagina, int pagine)>& avanzamento = {});

// The report as a PDF file, written whole or not at all; `errore` gets the Italian reason.
bool ScriviPdfReport(const TGeometriaReport& geometria, const TContenutoReport& contenuto,
                     const QString& file, QString* errore = nullptr);
