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
  // the data and shows a new window modally.
  static void Apri(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                   const std::string& ruote, QWidget* genitore);

  // What the window shows at its next showing.
  void ImpostaDati(const TDatiGrafici& dati);
  void FormShow();      // the series, titles and caption, at every showing
  void FormActivate();  // bars in front

  void Istogrammi1Click();
  void Area1Click();
  void Linea1Click();
  void Chart1MouseMove(int x, int y);
  void Chart2MouseMove(int x, int y);
  void Chart3MouseMove(int x, int y);

  // Mark texts of point v of each series (teal: 1, AreaSeries1, 3; red: 2, 5, 6).
  QString Series1GetMarkText(int v) const;
  QString Series2GetMarkText(int v) const;
  QString Series5GetMarkText(int v) const;
  QString AreaSeries1GetMarkText(int v) const;
  QString Series3GetMarkText(int v) const;
  QString Series6GetMarkText(int v) const;

  // The visible chart as a PNG file; false when it cannot be written.
  bool SalvaImmagine(const QString& percorso);
  void ToolbarButton972Click();  // "Esci"

  // Inspection, for the tests and the benchmarks.
  QChartView* GraficoCorrente() const { return Corrente; }
  int PuntoEvidenziato1() const { return Evidenziato1; }
  QString TestoPiede() const;  // the foot line under the charts
  int PuntoEvidenziato2() const { return Evidenziato2; }
  // Pixel (in the chart) of point v of the visible chart's first or second series: the
  // middle of the top of a bar, the point of an area or a line.
  QPoint PosizionePunto(int serie, int v) const;
  // The rectangle of bar v of Series1 (serie 1) or Series2 (serie 2).
  QRectF RettangoloBarra(int serie, int v) const;
  // The marks drawn on the visible chart for its first or second series, point by point.
  QStringList TestiMarche(int serie) const;

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;  // FormKeyDown

 private:
  void CreaGrafici();
  void MostraGrafico(TVistaGrafico* grafico);
  void AggiornaPuntiPiuVicini(int x, int y);
  // Throws the marks of the visible chart away and places them again.
  void Ridisegna();
  void PosizionaPiede(QChart* grafico, QGraphicsSimpleTextItem* piede);
  void ChiediImmagine();
  QString TestoMarca(int grafico, int serie, int v) const;
  int IndiceGrafico(const QChartView* grafico) const;

  TDatiGrafici Dati;
  QToolBar* Barra = nullptr;
  QStackedWidget* Pila = nullptr;
  TVistaGrafico* Chart1 = nullptr;
  TVistaGrafico* Chart2 = nullptr;
  TVistaGrafico* Chart3 = nullptr;
  TVistaGrafico* Corrente = nullptr;  // GraficoCorrente
  QBarSeries* Barre = nullptr;
  QBarSet* Series1 = nullptr;         // historical, teal
  QBarSet* Series2 = nullptr;         // current, red
  QAreaSeries* Series5 = nullptr;     // current, red
  QAreaSeries* AreaSeries1 = nullptr; // historical, teal
  QLineSeries* Series3 = nullptr;     // historical, teal
  QLineSeries* Series6 = nullptr;     // current, red
  QGraphicsSimpleTextItem* Piedi[3] = {};
  QAction* Istogrammi1 = nullptr;
  QAction* Area1 = nullptr;
  QAction* Linea1 = nullptr;
  QPoint PosizioneMouse;
  int Evidenziato1 = -1;  // PuntoEvidenziato1
  int Evidenziato2 = -1;  // PuntoEvidenziato2
  std::vector<TMarcaGrafico*> Marche;
  const QChartView* GraficoMarche = nullptr;
};
