// The chart window: current and historical delay of the forecasts in the grid, as bars,
// filled areas or lines, one chart visible at a time. Moving the mouse over a point puts
// the forecast's label in place of that point's value.
#pragma once

#include <vector>

#include <QChartView>
#include <QDialog>
#include <QPoint>
#include <QStringList>

#include "elaboration/grafici.h"

class QAction;
class QAreaSeries;
class QBarSeries;
class QBarSet;
class QGraphicsSimpleTextItem;
class QLabel;
class QLineSeries;
class QStackedWidget;
class QToolBar;
class TMarcaGrafico;
class TSessione;

// A chart that reports the mouse in pixels of the chart.
class TVistaGrafico : public QChartView {
  Q_OBJECT
 public:
  explicit TVistaGrafico(QChart* grafico, QWidget* genitore = nullptr);

 signals:
  void MouseMosso(int x, int y);

 protected:
  void mouseMoveEvent(QMouseEvent* evento) override;
};

class TFRMGrafici : public QDialog {
  Q_OBJECT

 public:
  explicit TFRMGrafici(QWidget* genitore = nullptr);  // FormCreate

  // "Grafici": the session's rows in display order, made by its last run; with nothing
  // to show, says so.
  static void Apri(const TSessione& sessione, QWidget* genitore);
  // The rows `righe` made by `metodo` on the wheels `ruote` (the foot's text): collects
  // the data and shows a new window modally. `didascalia` goes under a saved picture.
  static void Apri(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                   const std::string& ruote, QWidget* genitore,
                   const std::string& didascalia = {});

  // The rows to chart, page by page, from the first page at the next showing.
  void ImpostaRighe(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                    const std::string& ruote, const std::string& didascalia = {});
  // What the window shows at its next showing (one page, without the others).
  void ImpostaDati(const TDatiGrafici& dati);

  // The pages of 16 entries: the next, the previous, and which rows are shown.
  void PaginaSuccessiva();
  void PaginaPrecedente();
  QString TestoPagina() const;
  void FormShow();      // the series, titles and caption, at every showing
  void FormActivate();  // bars in front

  void MostraIstogrammi();
  void MostraAree();
  void MostraLinee();
  void MouseSugliIstogrammi(int x, int y);
  void MouseSulleAree(int x, int y);
  void MouseSulleLinee(int x, int y);

  // Mark texts of point v of each series: the historical delay (teal) and the current
  // delay (red) of each chart.
  QString MarcaStoricoIstogrammi(int v) const;
  QString MarcaAttualeIstogrammi(int v) const;
  QString MarcaAttualeAree(int v) const;
  QString MarcaStoricoAree(int v) const;
  QString MarcaStoricoLinee(int v) const;
  QString MarcaAttualeLinee(int v) const;

  // The visible chart as a PNG file with the run's caption under it (and in the file's
  // "Description"); false when it cannot be written.
  bool SalvaImmagine(const QString& percorso);
  void Esci();

  // Inspection, for the tests and the benchmarks.
  QChartView* GraficoCorrente() const { return Corrente; }
  int PuntoEvidenziato1() const { return Evidenziato1; }
  QString TestoPiede() const;  // the foot line under the charts
  int PuntoEvidenziato2() const { return Evidenziato2; }
  // Pixel (in the chart) of point v of the visible chart's first or second series: the
  // middle of the top of a bar, the point of an area or a line.
  QPoint PosizionePunto(int serie, int v) const;
  // The rectangle of bar v of StoriciBarre (serie 1) or AttualiBarre (serie 2).
  QRectF RettangoloBarra(int serie, int v) const;
  // The marks drawn on the visible chart for its first or second series, point by point.
  QStringList TestiMarche(int serie) const;

 protected:
  void showEvent(QShowEvent* evento) override;

 private:
  void CreaGrafici();
  void RiempiSerie();  // the series, axes and titles of the page in Dati
  void MostraPagina(int prima);
  void MostraGrafico(TVistaGrafico* grafico);
  void AggiornaPuntiPiuVicini(int x, int y);
  // Throws the marks of the visible chart away and places them again.
  void Ridisegna();
  void PosizionaPiede(QChart* grafico, QGraphicsSimpleTextItem* piede);
  void ChiediImmagine();
  QString TestoMarca(int grafico, int serie, int v) const;
  int IndiceGrafico(const QChartView* grafico) const;

  TDatiGrafici Dati;
  // All the rows, for the other pages; none when only one page of data was handed over.
  std::vector<TRigaPrevisione> Righe;
  TMetodo Metodo = 1;
  std::string Ruote;
  std::string Didascalia;
  QToolBar* Barra = nullptr;
  QAction* Precedenti = nullptr;
  QAction* Successive = nullptr;
  QLabel* Pagina = nullptr;
  QStackedWidget* Pila = nullptr;
  TVistaGrafico* GraficoIstogrammi = nullptr;
  TVistaGrafico* GraficoAree = nullptr;
  TVistaGrafico* GraficoLinee = nullptr;
  TVistaGrafico* Corrente = nullptr;  // GraficoCorrente
  QBarSeries* Barre = nullptr;
  // The historical delays in teal, the current ones in red.
  QBarSet* StoriciBarre = nullptr;
  QBarSet* AttualiBarre = nullptr;
  QAreaSeries* AttualiAree = nullptr;
  QAreaSeries* StoriciAree = nullptr;
  QLineSeries* StoriciLinee = nullptr;
  QLineSeries* AttualiLinee = nullptr;
  QGraphicsSimpleTextItem* Piedi[3] = {};
  QAction* TipoIstogrammi = nullptr;
  QAction* TipoAree = nullptr;
  QAction* TipoLinee = nullptr;
  QPoint PosizioneMouse;
  int Evidenziato1 = -1;  // PuntoEvidenziato1
  int Evidenziato2 = -1;  // PuntoEvidenziato2
  std::vector<TMarcaGrafico*> Marche;
  const QChartView* GraficoMarche = nullptr;
};
