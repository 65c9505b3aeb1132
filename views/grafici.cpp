/*
 * Shows a run's prediction rows as three interchangeable charts of historical against current
 * delay per entry (bars, areas, lines), stacked in one modal dialog whose toolbar switches chart
 * type, pages through entries, saves a PNG and closes. TFRMGrafici keeps the rows and the chart
 * data gathered from them (Dati). RiempiSerie refills all six series and the axes from Dati, and
 * Ridisegna rebuilds the value marks of the chart on show only. Mouse moves on each view reach the
 * dialog in chart coordinates, and only the chart on show uses them to choose a highlighted entry
 * per series slot (Evidenziato1, Evidenziato2). Ridisegna then draws those entries as bold labels.
 */
#include "views/grafici.h"

#include <algorithm>

#include <QActionGroup>
#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QLegend>
#include <QtMath>
#include <QLineSeries>
#include <QPainter>
#include <QStackedWidget>
#include <QToolBar>
#include <QVBoxLayout>
#include <QValueAxis>

#include "views/icone.h"
#include "sessione/sessione.h"
#include "views/risultati.h"
#include "views/servizi.h"
#include "views/schermo.h"

namespace {

const QColor kRosso(255, 0, 0);     // current delay
const QColor kVerdeAcqua(0, 128, 128);  // historical delay
// Used only as the plot background of the lines chart.
const QColor kGrigioChiaro(235, 235, 235);
// RettangoloBarra reads the width back from the bar series to work out where each bar lies.
constexpr double kLarghezzaBarre = 0.8;
// The same font measures a mark's box in Ridisegna and draws its text in paint, so the box and the
// text agree.
constexpr int kPixelMarca = 11;
// A bar of height 0 still answers the mouse over a thin strip above the axis.
constexpr double kAltezzaMinimaBarra = 6;
constexpr double kStaccoMarca = 6;  // between a point and the bottom of its mark

QString Testo(const std::string& s) { return QString::fromStdString(s); }

QFont CarattereMarca(bool grassetto) {
  QFont f;
  f.setPixelSize(kPixelMarca);
  f.setBold(grassetto);
  return f;
}

// Moves the box up past every box it overlaps, until it overlaps none.
QRectF Libera(QRectF r, const std::vector<QRectF>& occupati) {
  // At most 64 passes, because moving past one box can land on another. Each hit sets the box's
  // bottom 1 px above the other box's top: a box with bottom 100 that meets a box with top 90 ends
  // with bottom 89.
  for (int giro = 0; giro < 64; ++giro) {
    bool mosso = false;
    for (const QRectF& o : occupati) {
      if (r.intersects(o)) {
        r.moveBottom(o.top() - 1);
        mosso = true;
      }
    }
    if (!mosso) break;
  }
  return r;
}

}  // namespace

// A point's mark: its text in a small box above the point, joined to it by a short line.
class TMarcaGrafico : public QGraphicsItem {
 public:
  // Serie and Punto let TestiMarche rebuild the texts per series slot. ancora is the point in
  // chart coordinates, and riquadro is the box Ridisegna has already placed.
  TMarcaGrafico(QGraphicsItem* genitore, int serie, int punto, const QString& testo,
                QPointF ancora, const QRectF& riquadro, const QColor& colore, bool evidenziata)
      : QGraphicsItem(genitore), Serie(serie), Punto(punto), Testo(testo), Ancora(ancora),
        Riquadro(riquadro),
        Colore(colore), Evidenziata(evidenziata) {
    // Highlighted labels stack over the ordinary marks.
    setZValue(evidenziata ? 101 : 100);
    // The mark takes no mouse buttons, so clicks pass through to the chart below.
    setAcceptedMouseButtons(Qt::NoButton);
  }

  QRectF boundingRect() const override {
    // Covers the box and the anchor point, plus 2 px for the antialiased border and line.
    return Riquadro.united(QRectF(Ancora, QSizeF(1, 1))).adjusted(-2, -2, 2, 2);
  }

  void paint(QPainter* p, const QStyleOptionGraphicsItem*, QWidget*) override {
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(QPen(Colore.darker(120), 1));
    // The line's foot is on the box's bottom edge, at the anchor's x clamped 2 px inside the box,
    // so a box shifted sideways still joins its point from within its own width.
    const QPointF piede(std::clamp(Ancora.x(), Riquadro.left() + 2, Riquadro.right() - 2),
                        Riquadro.bottom());
    // Screen y grows downward, so the line is drawn only when the point lies below the box.
    if (Ancora.y() > piede.y()) p->drawLine(Ancora, piede);
    p->setBrush(Evidenziata ? QColor(255, 246, 190) : QColor(255, 255, 255, 235));
    p->drawRoundedRect(Riquadro, 3, 3);
    p->setPen(Evidenziata ? QColor(20, 20, 20) : QColor(40, 40, 40));
    p->setFont(CarattereMarca(Evidenziata));
    p->drawText(Riquadro, Qt::AlignCenter, Testo);
  }

  const int Serie;  // 1 or 2: first or second series of the chart
  // 0-based entry on the page; TestiMarche uses it as the slot to fill.
  const int Punto;
  const QString Testo;

 private:
  QPointF Ancora;
  QRectF Riquadro;
  QColor Colore;
  bool Evidenziata;
};

// Tracking on both the view and its viewport makes moves arrive with no button pressed, which
// hover highlighting needs.
TVistaGrafico::TVistaGrafico(QChart* grafico, QWidget* genitore) : QChartView(grafico, genitore) {
  setRenderHint(QPainter::Antialiasing);
  setMouseTracking(true);
  viewport()->setMouseTracking(true);
}

// Maps widget to scene and then to the chart item, the frame mapToPosition answers in, so hit
// tests compare like with like. The base handler still runs.
void TVistaGrafico::mouseMoveEvent(QMouseEvent* evento) {
  const QPointF p = chart()->mapFromScene(mapToScene(evento->position().toPoint()));
  emit MouseMosso(qRound(p.x()), qRound(p.y()));
  QChartView::mouseMoveEvent(evento);
}

// The charts are built first because the toolbar and the context menus below refer to the three
// views.
TFRMGrafici::TFRMGrafici(QWidget* genitore) : QDialog(genitore) {
  setObjectName(QStringLiteral("FRMGrafici"));
  setModal(true);
  setWindowFlag(Qt::WindowMaximizeButtonHint);
  CreaGrafici();

  Barra = new QToolBar(QStringLiteral("Comandi"), this);
  Barra->setObjectName(QStringLiteral("Comandi"));
  Barra->setIconSize(QSize(18, 18));
  Barra->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // The group is exclusive, so checking one chart type unchecks the others.
  auto* tipi = new QActionGroup(this);
  auto tipo = [&](const QString& nome, const QString& testo, void (TFRMGrafici::*gestore)()) {
    QAction* a = Barra->addAction(testo);
    a->setObjectName(nome);
    a->setCheckable(true);
    a->setToolTip(QStringLiteral("Cambia Tipo di Grafico: ") + testo);
    tipi->addAction(a);
    connect(a, &QAction::triggered, this, gestore);
    return a;
  };
  TipoIstogrammi = tipo(QStringLiteral("TipoIstogrammi"), QStringLiteral("Istogrammi"),
                     &TFRMGrafici::MostraIstogrammi);
  TipoAree = tipo(QStringLiteral("TipoAree"), QStringLiteral("Area"), &TFRMGrafici::MostraAree);
  TipoLinee = tipo(QStringLiteral("TipoLinee"), QStringLiteral("Linee"), &TFRMGrafici::MostraLinee);
  Barra->addSeparator();
  // Sixteen entries a page: the others are a click away, and the page says which rows.
  Precedenti = Barra->addAction(QStringLiteral("\u25C0"));
  Precedenti->setObjectName(QStringLiteral("PaginaPrecedente"));
  Precedenti->setToolTip(QStringLiteral("Righe precedenti"));
  connect(Precedenti, &QAction::triggered, this, &TFRMGrafici::PaginaPrecedente);
  Pagina = new QLabel(Barra);
  Pagina->setObjectName(QStringLiteral("TestoPagina"));
  Pagina->setContentsMargins(4, 0, 4, 0);
  Barra->addWidget(Pagina);
  Successive = Barra->addAction(QStringLiteral("\u25B6"));
  Successive->setObjectName(QStringLiteral("PaginaSuccessiva"));
  Successive->setToolTip(QStringLiteral("Righe successive"));
  connect(Successive, &QAction::triggered, this, &TFRMGrafici::PaginaSuccessiva);
  Barra->addSeparator();
  QAction* salva = Barra->addAction(QStringLiteral("Salva immagine"));
  salva->setObjectName(QStringLiteral("SalvaImmagine"));
  salva->setToolTip(QStringLiteral("Salva il grafico visualizzato come immagine PNG"));
  connect(salva, &QAction::triggered, this, &TFRMGrafici::ChiediImmagine);
  // An expanding spacer pushes Esci to the far end of the bar.
  auto* distanziatore = new QWidget(Barra);
  distanziatore->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  Barra->addWidget(distanziatore);
  QAction* esci = Barra->addAction(Icona(TIcona::Esci), QStringLiteral("Esci"));
  esci->setObjectName(QStringLiteral("Esci"));
  connect(esci, &QAction::triggered, this, &TFRMGrafici::Esci);

  // The chart type is also offered by a right click on the chart.
  for (TVistaGrafico* g : {GraficoIstogrammi, GraficoAree, GraficoLinee}) {
    // The menu uses the same QAction objects as the toolbar, so the checked chart type is shared
    // between them.
    g->setContextMenuPolicy(Qt::ActionsContextMenu);
    g->addActions({TipoIstogrammi, TipoAree, TipoLinee});
  }

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Barra);
  // Stretch 1 gives the charts all the height the bar leaves.
  layout->addWidget(Pila, 1);
  setMinimumSize(600, 400);
  AdattaAlloSchermo(this, QSize(920, 600));
}

void TFRMGrafici::CreaGrafici() {
  Pila = new QStackedWidget(this);
  auto nuovo = [&](const QString& nome) {
    auto* grafico = new QChart;
    grafico->setAnimationOptions(QChart::NoAnimation);
    grafico->legend()->setAlignment(Qt::AlignTop);
    grafico->setMargins(QMargins(8, 4, 8, 22));  // room for the foot line
    QFont titolo = grafico->titleFont();
    titolo.setBold(true);
    titolo.setPointSizeF(titolo.pointSizeF() * 1.25);
    grafico->setTitleFont(titolo);
    auto* vista = new TVistaGrafico(grafico, Pila);
    vista->setObjectName(nome);
    // k is 1, 2, 3 in the order the views join the stack, so Piedi[0..2] follow the stack order. k
    // is captured by value because `nuovo` is reused.
    const int k = Pila->count() + 1;
    Piedi[k - 1] = new QGraphicsSimpleTextItem(grafico);
    // Places the foot again after every resize of its chart.
    connect(grafico, &QChart::geometryChanged, this,
            [this, grafico, k] { PosizionaPiede(grafico, Piedi[k - 1]); });
    // A new plot area moves every point, so the visible chart's marks are rebuilt. Hidden charts
    // get theirs when MostraGrafico shows them.
    connect(grafico, &QChart::plotAreaChanged, this, [this, vista] {
      if (vista == Corrente) Ridisegna();
    });
    Pila->addWidget(vista);
    return vista;
  };
  // Each chart gets a category axis at the bottom and a value axis at the left, both attached to
  // the series passed in.
  auto assi = [](QChart* grafico, QAbstractSeries* serie) {
    auto* x = new QBarCategoryAxis;
    auto* y = new QValueAxis;
    // Ticks print as integers.
    y->setLabelFormat(QStringLiteral("%d"));
    y->setMinorTickCount(0);
    grafico->addAxis(x, Qt::AlignBottom);
    grafico->addAxis(y, Qt::AlignLeft);
    serie->attachAxis(x);
    serie->attachAxis(y);
  };

  GraficoIstogrammi = nuovo(QStringLiteral("GraficoIstogrammi"));
  Barre = new QBarSeries;
  Barre->setBarWidth(kLarghezzaBarre);
  // The historical set is appended first, so it takes the left half of each category.
  // RettangoloBarra relies on this order: slot 1 left, slot 2 right.
  StoriciBarre = new QBarSet(QString());
  AttualiBarre = new QBarSet(QString());
  StoriciBarre->setColor(kVerdeAcqua);
  StoriciBarre->setBorderColor(kVerdeAcqua.darker(130));
  AttualiBarre->setColor(kRosso);
  AttualiBarre->setBorderColor(kRosso.darker(130));
  Barre->append(StoriciBarre);
  Barre->append(AttualiBarre);
  GraficoIstogrammi->chart()->addSeries(Barre);
  assi(GraficoIstogrammi->chart(), Barre);

  // Areas and lines: the historical delay behind, the current one (usually lower) in
  // front, both slightly transparent where they overlap.
  GraficoAree = nuovo(QStringLiteral("GraficoAree"));
  // An area does not own its line: the line is made its child, so it goes with it.
  for (QAreaSeries** area : {&StoriciAree, &AttualiAree}) {
    *area = new QAreaSeries;
    (*area)->setUpperSeries(new QLineSeries(*area));
  }
  // The fills are partly transparent (alpha 210 and 190 of 255), so the historical area shows
  // through the current one drawn over it.
  QColor riempimento = kVerdeAcqua;
  riempimento.setAlpha(210);
  StoriciAree->setBrush(riempimento);
  StoriciAree->setPen(QPen(kVerdeAcqua.darker(130), 1.5));
  riempimento = kRosso;
  riempimento.setAlpha(190);
  AttualiAree->setBrush(riempimento);
  AttualiAree->setPen(QPen(kRosso.darker(130), 1.5));
  // Axes are made once with the historical series. The current series is then attached to the same
  // axes, so both share one scale.
  GraficoAree->chart()->addSeries(StoriciAree);
  assi(GraficoAree->chart(), StoriciAree);
  GraficoAree->chart()->addSeries(AttualiAree);
  for (QAbstractAxis* a : GraficoAree->chart()->axes()) AttualiAree->attachAxis(a);

  GraficoLinee = nuovo(QStringLiteral("GraficoLinee"));
  GraficoLinee->chart()->setPlotAreaBackgroundBrush(kGrigioChiaro);
  GraficoLinee->chart()->setPlotAreaBackgroundVisible(true);
  StoriciLinee = new QLineSeries;
  AttualiLinee = new QLineSeries;
  StoriciLinee->setPen(QPen(kVerdeAcqua, 2.5));
  AttualiLinee->setPen(QPen(kRosso, 2.5));
  GraficoLinee->chart()->addSeries(StoriciLinee);
  assi(GraficoLinee->chart(), StoriciLinee);
  GraficoLinee->chart()->addSeries(AttualiLinee);
  for (QAbstractAxis* a : GraficoLinee->chart()->axes()) AttualiLinee->attachAxis(a);

  for (TVistaGrafico* g : {GraficoIstogrammi, GraficoAree, GraficoLinee}) {
    // Every view reports moves, but only the one on show acts, each through the handler of its own
    // kind.
    connect(g, &TVistaGrafico::MouseMosso, this, [this, g](int x, int y) {
      if (g != Corrente) return;
      if (g == GraficoIstogrammi) MouseSugliIstogrammi(x, y);
      else if (g == GraficoAree) MouseSulleAree(x, y);
      else MouseSulleLinee(x, y);
    });
  }
  // Bars are current until the dialog is shown; FormActivate sets them again on every show.
  Corrente = GraficoIstogrammi;
}

// Nothing opens when RisultatiDaMostrare rejects the session. Otherwise the last run's settings
// give the method, the wheels text and the caption.
void TFRMGrafici::Apri(const TSessione& sessione, QWidget* genitore) {
  if (!RisultatiDaMostrare(sessione)) return;
  const TRiepilogoElaborazione& imp = sessione.Ultima()->Impostazioni;
  Apri(sessione.Righe(), imp.Metodo, TestoRuoteElaborate(imp), genitore, DidascaliaGrafici(imp));
}

void TFRMGrafici::Apri(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                       const std::string& ruote, QWidget* genitore,
                       const std::string& didascalia) {
  // The dialog is local: exec blocks until it closes, and the window goes when the function
  // returns.
  TFRMGrafici finestra(genitore);
  finestra.ImpostaRighe(righe, metodo, ruote, didascalia);
  finestra.exec();
}

// The foot text is the same on all three charts, so the first one stands for all.
QString TFRMGrafici::TestoPiede() const { return Piedi[0]->text(); }

void TFRMGrafici::ImpostaRighe(const std::vector<TRigaPrevisione>& righe, TMetodo metodo,
                               const std::string& ruote, const std::string& didascalia) {
  // The rows are kept so that paging can gather data again for another first entry.
  Righe = righe;
  Metodo = metodo;
  Ruote = ruote;
  Didascalia = didascalia;
  Dati = RaccogliDatiGrafici(Righe, Metodo, Ruote);
}

// These data have no rows behind them. MostraPagina then does nothing, both arrows stay disabled,
// and FormShow leaves Dati as given. With the caption cleared, a saved image gets no caption band.
void TFRMGrafici::ImpostaDati(const TDatiGrafici& dati) {
  Righe.clear();
  Didascalia.clear();
  Dati = dati;
}

QString TFRMGrafici::TestoPagina() const { return Pagina->text(); }

// MostraPagina ignores a start past the last entry.
void TFRMGrafici::PaginaSuccessiva() { MostraPagina(Dati.PrimaVoce + kVociMassimeGrafici); }

void TFRMGrafici::PaginaPrecedente() {
  // Clamped at 0, so going back from a start below one full page returns to the first entry.
  MostraPagina(std::max(0, Dati.PrimaVoce - kVociMassimeGrafici));
}

void TFRMGrafici::MostraPagina(int prima) {
  // With 16 a page and 40 entries, starts 0, 16 and 32 are accepted and 48 is ignored, as is the
  // start already shown.
  if (Righe.empty() || prima >= Dati.TotaleVoci || prima == Dati.PrimaVoce) return;
  Dati = RaccogliDatiGrafici(Righe, Metodo, Ruote, prima);
  RiempiSerie();
  MostraGrafico(Corrente);  // the same kind of chart, no point highlighted
}

void TFRMGrafici::showEvent(QShowEvent* evento) {
  // Not when the window manager merely restores it: the chart chosen stays.
  if (!evento->spontaneous()) {
    // The series are refilled before the bars are shown, so the marks are built on the full data.
    FormShow();
    FormActivate();
  }
  QDialog::showEvent(evento);
}

void TFRMGrafici::FormShow() {
  // Every show starts on the bar chart and, when rows exist, on the first page.
  TipoIstogrammi->setChecked(true);
  if (!Righe.empty() && Dati.PrimaVoce != 0) Dati = RaccogliDatiGrafici(Righe, Metodo, Ruote);
  RiempiSerie();
}

void TFRMGrafici::RiempiSerie() {
  // All six series come from the same Dati, so they are always emptied and refilled together.
  StoriciBarre->remove(0, StoriciBarre->count());
  AttualiBarre->remove(0, AttualiBarre->count());
  for (QAreaSeries* s : {AttualiAree, StoriciAree}) s->upperSeries()->clear();
  StoriciLinee->clear();
  AttualiLinee->clear();

  // The foot is placed again because its width changes with its text.
  const QString piede = Testo(PiedeGrafici(Dati));
  for (int k = 0; k < 3; ++k) {
    QChart* g = (k == 0 ? GraficoIstogrammi : k == 1 ? GraficoAree : GraficoLinee)->chart();
    g->setTitle(Testo(Dati.TitoloGrafici));
    Piedi[k]->setText(piede);
    PosizionaPiede(g, Piedi[k]);
  }
  StoriciBarre->setLabel(Testo(Dati.TitoloStorici));
  StoriciAree->setName(Testo(Dati.TitoloStorici));
  StoriciLinee->setName(Testo(Dati.TitoloStorici));
  AttualiBarre->setLabel(Testo(Dati.TitoloAttuali));
  AttualiAree->setName(Testo(Dati.TitoloAttuali));
  AttualiLinee->setName(Testo(Dati.TitoloAttuali));

  // Every entry is a point, a delay of 0 included, so point v is always entry v + 1.
  QStringList categorie;
  // One wheel a line: a pair's codes fit the width of its bars.
  for (const std::string& c : CategorieGrafici(Dati))
    categorie << Testo(c).replace(QLatin1Char(' '), QStringLiteral("<br>"));
  // The highest delay of either series on this page.
  int massimo = 0;
  for (int v = 0; v < Dati.NumeroVoci; ++v) {
    const int storico = Dati.RitardiStorici[v];
    const int attuale = Dati.RitardiAttuali[v];
    // Bars take values by position, while areas and lines take x = v. This matches the bar axis's
    // category index, so the three charts share one x scale.
    StoriciBarre->append(storico);
    StoriciAree->upperSeries()->append(v, storico);
    StoriciLinee->append(v, storico);
    AttualiBarre->append(attuale);
    AttualiAree->upperSeries()->append(v, attuale);
    AttualiLinee->append(v, attuale);
    massimo = std::max({massimo, storico, attuale});
  }
  // Head room above the highest point for the marks stacked over it.
  const double cima = std::max(10.0, massimo * 1.3);
  // The top is 1.3 times the highest delay, and at least 10. A top of 40 asks for 52 before
  // applyNiceNumbers rounds the range. Every chart gets the same categories and range.
  for (TVistaGrafico* vista : {GraficoIstogrammi, GraficoAree, GraficoLinee}) {
    for (QAbstractAxis* asse : vista->chart()->axes()) {
      if (auto* x = qobject_cast<QBarCategoryAxis*>(asse)) {
        x->clear();
        x->append(categorie);
        // No axis title when the page has no categories.
        x->setTitleText(categorie.isEmpty() ? QString() : QStringLiteral("Ruote della riga"));
      } else if (auto* y = qobject_cast<QValueAxis*>(asse)) {
        y->setRange(0, cima);
        y->applyNiceNumbers();
        y->setTitleText(QStringLiteral("Estrazioni di ritardo"));
      }
    }
  }
  setWindowTitle(Testo(Dati.TitoloFinestra));
  Pagina->setText(Testo(TestoPaginaGrafici(Dati)));
  // The arrows work only when rows exist. Forward needs entries after this page: first 16 plus 16
  // shown, under a total of 40, leaves 8.
  Precedenti->setEnabled(!Righe.empty() && Dati.PrimaVoce > 0);
  Successive->setEnabled(!Righe.empty() && Dati.PrimaVoce + Dati.NumeroVoci < Dati.TotaleVoci);
  Ridisegna();
}

// Each non-spontaneous show ends on the bar chart with nothing highlighted.
void TFRMGrafici::FormActivate() { MostraGrafico(GraficoIstogrammi); }

// This is the one place where the chart changes. It keeps Corrente, the stack page and the checked
// type in step, and clears the highlights, since slot meanings differ between charts.
void TFRMGrafici::MostraGrafico(TVistaGrafico* grafico) {
  Corrente = grafico;
  Pila->setCurrentWidget(grafico);
  (grafico == GraficoIstogrammi ? TipoIstogrammi : grafico == GraficoAree ? TipoAree : TipoLinee)->setChecked(true);
  Evidenziato1 = -1;
  Evidenziato2 = -1;
  Ridisegna();
}

void TFRMGrafici::MostraIstogrammi() { MostraGrafico(GraficoIstogrammi); }
void TFRMGrafici::MostraAree() { MostraGrafico(GraficoAree); }
void TFRMGrafici::MostraLinee() { MostraGrafico(GraficoLinee); }

// Each slot takes the first of its bars that contains the mouse. A bar shorter than
// kAltezzaMinimaBarra is tested as if it reached that height above its bottom.
void TFRMGrafici::MouseSugliIstogrammi(int x, int y) {
  const QPointF mouse(x, y);
  bool cambiato = false;
  for (int serie = 1; serie <= 2; ++serie) {
    int colpita = -1;
    for (int v = 0; v < Dati.NumeroVoci && colpita < 0; ++v) {
      QRectF r = RettangoloBarra(serie, v);
      if (r.height() < kAltezzaMinimaBarra) r.setTop(r.bottom() - kAltezzaMinimaBarra);
      if (r.contains(mouse)) colpita = v;
    }
    // A miss leaves the label where it was.
    int& evidenziato = serie == 1 ? Evidenziato1 : Evidenziato2;
    // Redraws only when a slot's highlight moved to another bar.
    if (colpita >= 0 && colpita != evidenziato) {
      evidenziato = colpita;
      cambiato = true;
    }
  }
  if (cambiato) Ridisegna();
}

void TFRMGrafici::MouseSulleAree(int x, int y) { AggiornaPuntiPiuVicini(x, y); }
void TFRMGrafici::MouseSulleLinee(int x, int y) { AggiornaPuntiPiuVicini(x, y); }

// On areas and lines, each slot's highlight goes to the index PuntoPiuVicino picks from the pixel
// positions of that slot's points in the current chart.
void TFRMGrafici::AggiornaPuntiPiuVicini(int x, int y) {
  PosizioneMouse = QPoint(x, y);
  int vicini[2];
  for (int serie = 1; serie <= 2; ++serie) {
    std::vector<TPixel> punti;
    for (int v = 0; v < Dati.NumeroVoci; ++v) {
      const QPoint p = PosizionePunto(serie, v);
      punti.push_back({p.x(), p.y()});
    }
    vicini[serie - 1] = PuntoPiuVicino(punti, {x, y});
  }
  // No redraw when both choices are unchanged.
  if (vicini[0] == Evidenziato1 && vicini[1] == Evidenziato2) return;
  Evidenziato1 = vicini[0];
  Evidenziato2 = vicini[1];
  Ridisegna();
}

int TFRMGrafici::IndiceGrafico(const QChartView* grafico) const {
  // 1 is bars, 2 is areas; any other view counts as lines (3).
  return grafico == GraficoIstogrammi ? 1 : grafico == GraficoAree ? 2 : 3;
}

QRectF TFRMGrafici::RettangoloBarra(int serie, int v) const {
  // Outside the page it returns an empty rectangle.
  if (v < 0 || v >= Dati.NumeroVoci) return {};
  // As the bar series lays its sets out: the bar width shared by the sets, side by side
  // around the category's centre, from the axis to the value.
  const double larghezza = Barre->barWidth() / 2;
  // At entry 3 with width 0.8, each set is 0.4 wide: slot 1 spans x 2.6 to 3.0 and slot 2 spans
  // 3.0 to 3.4. The top is the value and the bottom is 0, mapped through the bar series to chart
  // pixels.
  const double sinistra = v - Barre->barWidth() / 2 + (serie - 1) * larghezza;
  const double valore = serie == 1 ? Dati.RitardiStorici[v] : Dati.RitardiAttuali[v];
  QChart* g = GraficoIstogrammi->chart();
  const QPointF a = g->mapToPosition(QPointF(sinistra, valore), Barre);
  const QPointF b = g->mapToPosition(QPointF(sinistra + larghezza, 0), Barre);
  return QRectF(a, b).normalized();
}

QPoint TFRMGrafici::PosizionePunto(int serie, int v) const {
  if (v < 0 || v >= Dati.NumeroVoci) return {};
  const int k = IndiceGrafico(Corrente);
  if (k == 1) {
    const QRectF r = RettangoloBarra(serie, v);
    // On bars, a point is the middle of its bar's top edge.
    return QPoint(qRound(r.center().x()), qRound(r.top()));
  }
  // GraficoAree: AttualiAree (red) first; GraficoLinee: StoriciLinee (teal) first.
  const bool storico = (k == 2) ? serie == 2 : serie == 1;
  // So on areas slot 1 is current and slot 2 historical, while on lines and bars slot 1 is
  // historical. Ridisegna's colours and TestoMarca follow the same mapping.
  QAbstractSeries* s = k == 2 ? (storico ? static_cast<QAbstractSeries*>(StoriciAree) : AttualiAree)
                              : (storico ? static_cast<QAbstractSeries*>(StoriciLinee) : AttualiLinee);
  const double valore = storico ? Dati.RitardiStorici[v] : Dati.RitardiAttuali[v];
  const QPointF p = Corrente->chart()->mapToPosition(QPointF(v, valore), s);
  return QPoint(qRound(p.x()), qRound(p.y()));
}

QString TFRMGrafici::TestoMarca(int grafico, int serie, int v) const {
  // Chart and slot are coded as two digits: lines slot 1 is 31. Any code not listed falls to the
  // current-lines mark.
  switch (grafico * 10 + serie) {
    case 11: return MarcaStoricoIstogrammi(v);
    case 12: return MarcaAttualeIstogrammi(v);
    case 21: return MarcaAttualeAree(v);
    case 22: return MarcaStoricoAree(v);
    case 31: return MarcaStoricoLinee(v);
    default: return MarcaAttualeLinee(v);
  }
}

QString TFRMGrafici::MarcaStoricoIstogrammi(int v) const {
  // Each mark passes the highlighted index of its own slot.
  return Testo(::TestoMarca(Dati, TSerieGrafico::Storici, v, Evidenziato1));
}
QString TFRMGrafici::MarcaAttualeIstogrammi(int v) const {
  return Testo(::TestoMarca(Dati, TSerieGrafico::Attuali, v, Evidenziato2));
}
QString TFRMGrafici::MarcaAttualeAree(int v) const {
  return Testo(::TestoMarca(Dati, TSerieGrafico::Attuali, v, Evidenziato1));
}
QString TFRMGrafici::MarcaStoricoAree(int v) const {
  return Testo(::TestoMarca(Dati, TSerieGrafico::Storici, v, Evidenziato2));
}
QString TFRMGrafici::MarcaStoricoLinee(int v) const {
  return Testo(::TestoMarca(Dati, TSerieGrafico::Storici, v, Evidenziato1));
}
QString TFRMGrafici::MarcaAttualeLinee(int v) const {
  return Testo(::TestoMarca(Dati, TSerieGrafico::Attuali, v, Evidenziato2));
}

void TFRMGrafici::Ridisegna() {
  // The marks are children of the chart's item and are deleted and rebuilt on every call.
  // GraficoMarche records which chart they were built for, even when nothing is built.
  for (TMarcaGrafico* m : Marche) delete m;
  Marche.clear();
  GraficoMarche = Corrente;
  if (!Corrente || Dati.NumeroVoci == 0) return;
  QChart* g = Corrente->chart();
  const QRectF area = g->plotArea();
  if (area.width() < 1 || area.height() < 1) return;  // not laid out yet
  const int k = IndiceGrafico(Corrente);
  // On areas slot 1 is current (red); on the other charts it is historical (teal).
  const bool primaStorica = k != 2;
  const QColor colori[2] = {primaStorica ? kVerdeAcqua : kRosso, primaStorica ? kRosso : kVerdeAcqua};
  const int evidenziati[2] = {Evidenziato1, Evidenziato2};

  auto riquadro = [&](QPointF ancora, const QString& testo, bool grassetto) {
    const QFontMetricsF fm(CarattereMarca(grassetto));
    // The box is the text width + 8 by the text height + 2, centred over the anchor with its
    // bottom kStaccoMarca above it.
    const QSizeF dimensione(fm.horizontalAdvance(testo) + 8, fm.height() + 2);
    QRectF r(QPointF(ancora.x() - dimensione.width() / 2,
                     ancora.y() - kStaccoMarca - dimensione.height()),
             dimensione);
    // A long label stays inside the chart.
    const QRectF limite = g->rect();
    if (r.right() > limite.right() - 2) r.moveRight(limite.right() - 2);
    if (r.left() < limite.left() + 2) r.moveLeft(limite.left() + 2);
    return r;
  };

  // Values first, point by point, the lower mark of a point placed first; the box of a
  // highlighted point is kept free too, so the other marks do not move under the mouse.
  std::vector<QRectF> occupati;
  for (int v = 0; v < Dati.NumeroVoci; ++v) {
    QPoint ancore[2] = {PosizionePunto(1, v), PosizionePunto(2, v)};
    int ordine[2] = {0, 1};
    // The lower point on screen (larger y) is placed first, so when two boxes clash the higher
    // point's box is the one pushed up.
    if (ancore[1].y() > ancore[0].y()) std::swap(ordine[0], ordine[1]);
    for (int i : ordine) {
      const QString valore = Testo(std::to_string(
          (i == 0) == primaStorica ? Dati.RitardiStorici[v] : Dati.RitardiAttuali[v]));
      // Each box avoids every earlier box of either slot.
      const QRectF r = Libera(riquadro(ancore[i], valore, false), occupati);
      occupati.push_back(r);
      // A highlighted entry gets no plain mark; its bold label comes in the second pass.
      if (evidenziati[i] == v) continue;
      Marche.push_back(new TMarcaGrafico(g, i + 1, v, TestoMarca(k, i + 1, v), ancore[i], r,
                                         colori[i], false));
    }
  }
  // Then the labels, above the values, clear of each other.
  std::vector<QRectF> etichette;
  // Labels avoid only each other, not the value boxes; their higher z keeps them on top of the
  // plain marks.
  for (int i = 0; i < 2; ++i) {
    const int v = evidenziati[i];
    // Skips -1 (nothing highlighted) and indices off this page.
    if (v < 0 || v >= Dati.NumeroVoci) continue;
    const QPoint ancora = PosizionePunto(i + 1, v);
    const QString testo = TestoMarca(k, i + 1, v);
    const QRectF r = Libera(riquadro(ancora, testo, true), etichette);
    etichette.push_back(r);
    Marche.push_back(new TMarcaGrafico(g, i + 1, v, testo, ancora, r, colori[i], true));
  }
}

// Returns one slot's texts indexed by entry, empty where an entry has no mark. The list is empty
// when the marks were built for another chart.
QStringList TFRMGrafici::TestiMarche(int serie) const {
  QStringList testi;
  if (GraficoMarche != Corrente) return testi;
  for (int v = 0; v < Dati.NumeroVoci; ++v) testi << QString();
  for (const TMarcaGrafico* m : Marche) {
    if (m->Serie == serie) testi[m->Punto] = m->Testo;
  }
  return testi;
}

// The foot is centred on the whole chart width and set 4 px above the layout's bottom margin,
// inside the 22 px bottom margin each chart keeps.
void TFRMGrafici::PosizionaPiede(QChart* grafico, QGraphicsSimpleTextItem* piede) {
  // Inside the chart's panel, which the chart's layout insets from its edges.
  qreal sinistra = 0, sopra = 0, destra = 0, sotto = 0;
  grafico->layout()->getContentsMargins(&sinistra, &sopra, &destra, &sotto);
  const QRectF r = piede->boundingRect();
  piede->setPos(grafico->size().width() / 2 - r.width() / 2,
                grafico->size().height() - sotto - r.height() - 4);
}

// Returns false when no chart is shown; otherwise it returns the result of the save.
bool TFRMGrafici::SalvaImmagine(const QString& percorso) {
  if (!Corrente) return false;
  // grab yields device pixels, so widths in logical units are divided by the device ratio and
  // heights added in logical units are multiplied by it.
  const QImage grafico = Corrente->grab().toImage();
  const QString didascalia = QString::fromStdString(Didascalia);
  if (didascalia.isEmpty()) return grafico.save(percorso, "PNG");
  // The caption in a band under the chart, so the picture says which run it shows.
  const qreal rapporto = grafico.devicePixelRatio();
  const int larghezza = qRound(grafico.width() / rapporto);
  const QFontMetrics fm(font());
  // The caption wraps to the logical width less 8 px on each side. Its wrapped height plus 12
  // makes the band, so two 15 px lines give 42.
  const QRect testo = fm.boundingRect(QRect(0, 0, larghezza - 16, 1000),
                                      Qt::TextWordWrap | Qt::AlignHCenter, didascalia);
  const int fascia = testo.height() + 12;
  // The band is converted to device pixels and rounded up, so no row of the caption is cut.
  QImage immagine(grafico.width(), grafico.height() + qCeil(fascia * rapporto),
                  QImage::Format_RGB32);
  immagine.setDevicePixelRatio(rapporto);
  immagine.fill(Qt::white);
  {
    // The painter lives in its own scope, so it ends before the image is saved.
    QPainter p(&immagine);
    p.drawImage(QPoint(0, 0), grafico);
    p.setFont(font());
    p.setPen(QColor(40, 40, 40));
    p.drawText(QRect(8, qRound(grafico.height() / rapporto) + 6, larghezza - 16, testo.height()),
               Qt::TextWordWrap | Qt::AlignHCenter, didascalia);
  }
  // Stored as PNG text entries alongside the picture.
  immagine.setText(QStringLiteral("Title"), windowTitle());
  immagine.setText(QStringLiteral("Description"), didascalia);
  return immagine.save(percorso, "PNG");
}

void TFRMGrafici::ChiediImmagine() {
  QString percorso = QFileDialog::getSaveFileName(
      this, QStringLiteral("Salva immagine"), QDir::home().filePath(QStringLiteral("grafico.png")),
      QStringLiteral("Immagine PNG (*.png)"));
  if (percorso.isEmpty()) return;
  // Adds .png when the name has another suffix or none, so grafico.jpg becomes grafico.jpg.png.
  if (QFileInfo(percorso).suffix().compare(QStringLiteral("png"), Qt::CaseInsensitive) != 0)
    percorso += QStringLiteral(".png");
  if (!SalvaImmagine(percorso))
    Avvisa(QStringLiteral("Impossibile salvare l'immagine in \"%1\".").arg(percorso));
}

void TFRMGrafici::Esci() { close(); }

