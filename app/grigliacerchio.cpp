// The forecast grid's commands and the cyclometric circle of the main window.
#include <QMenu>
#include <QPainter>
#include <QTableWidget>

#include "app/finestraprincipale.h"
#include "views/servizi.h"
#include "views/cerchio.h"
#include "views/griglia.h"
#include "elaboration/grigliaprevisioni.h"

namespace {
void ErroreConversione(const TErroreConversione& e) {
  Avvisa(QStringLiteral("La previsione selezionata non può essere disegnata sul cerchio:\r%1")
             .arg(QString::fromUtf8(e.what())));
}
}  // namespace

void TFRMZuvizOdavez::GrigliaFixedCellClick(int colonna, int riga) {
  if (riga != 0 || InEsecuzione()) return;
  std::vector<TCelleGriglia> righe = LeggiRigheGriglia(*Griglia);
  if (!OrdinaCelleGriglia(righe, colonna)) return;
  ScriviRigheGriglia(*Griglia, righe);
}

void TFRMZuvizOdavez::GrigliaDblClick() {
  const int riga = Griglia->currentRow() + 1;
  if (riga < 1) return;
  const QTableWidgetItem* cella = Griglia->item(riga - 1, 1);
  if (!cella || cella->text().trimmed().isEmpty()) return;
  ToolbarButton974Click();
}

void TFRMZuvizOdavez::GrigliaSelectCell(int, int) { AzzeraVociMenu(); }

void TFRMZuvizOdavez::ToolbarButton974Click() {
  if (!StatisticaElaborata) {
    Avvisa(QStringLiteral("Nessuna Statistica Elaborata !!"));
    return;
  }
  const int riga = Griglia->currentRow() + 1;
  if (riga < 1) {
    Avvisa(QStringLiteral("Nessuna Previsione Selezionata !!"));
    return;
  }
  const QTableWidgetItem* cella = Griglia->item(riga - 1, 1);
  const std::string previsione = cella ? cella->text().toStdString() : std::string();
  if (previsione.find("Nessuna") != std::string::npos) {
    Avvisa(QStringLiteral("La previsione richiesta non è valida !!"));
    return;
  }
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  const int gruppi = MetodoValido(MetodoSelezionato) ? DescrizioneMetodo(MetodoSelezionato).NumeroGruppi : 0;
  if (gruppi <= 1) {
    try {
      VisualizzaCerchio(NumeriDaPrevisione(previsione));
    } catch (const TErroreConversione& e) {
      PaintBox1->update();
      ErroreConversione(e);
    }
    return;
  }
  for (const std::string& gruppo : GruppiDaPrevisione(previsione)) {
    QAction* voce = PopupMenu1->addAction(QString::fromStdString(gruppo));
    voce->setCheckable(false);
    voce->setEnabled(true);
  }
  PaintBox1->update();
  PopupMenu1->popup(Griglia->mapToGlobal(QPoint(0, 0)));
}

void TFRMZuvizOdavez::Menuclick(QAction* voce) {
  try {
    const TNumeri13 numeri = NumeriDaVoceMenu(voce->text().toStdString());
    AzzeraPuntiFigura();
    VisualizzaCerchio(numeri);
  } catch (const TErroreConversione& e) {
    AzzeraPuntiFigura();
    PaintBox1->update();
    ErroreConversione(e);
  }
}

void TFRMZuvizOdavez::AzzeraVociMenu() {
  const QList<QAction*> voci = PopupMenu1->actions();
  for (auto it = voci.rbegin(); it != voci.rend(); ++it) {
    PopupMenu1->removeAction(*it);
    (*it)->deleteLater();  // may be the item whose click is being handled
  }
}

void TFRMZuvizOdavez::AzzeraPuntiFigura() { PuntiFigura.fill(TPunto{}); }

void TFRMZuvizOdavez::VisualizzaCerchio(const TNumeri13& numeri) {
  Geometria.Margine = MargineCerchio;
  CalcolaPuntiFigura(numeri, Geometria, PuntiFigura);
  PaintBox1->update();
}

void TFRMZuvizOdavez::PaintBox1Paint(QPainter& canvas) {
  QFont carattere = font();
  carattere.setPixelSize(11);
  canvas.setFont(carattere);
  Geometria.Margine = MargineCerchio;
  DisegnaCerchio(canvas, Geometria, PuntiFigura);
}
