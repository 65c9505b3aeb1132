// The forecast grid's commands and the cyclometric circle of the main window. The rows
// are data: the circle takes a row's groups, never its text.
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPainter>
#include <QTableView>

#include <algorithm>

#include "app/finestraprincipale.h"
#include "views/cerchio.h"
#include "views/griglia.h"
#include "views/servizi.h"

const std::vector<TRigaPrevisione>& TFRMZuvizOdavez::RigheGriglia() const {
  return ModelloGriglia->RigheDati();
}

int TFRMZuvizOdavez::RigaCorrente() const {
  const QModelIndex corrente = Griglia->currentIndex();
  return corrente.isValid() ? corrente.row() + 1 : 0;
}

void TFRMZuvizOdavez::ImpostaRigaCorrente(int riga) {
  if (riga < 1 || riga >= ModelloGriglia->RigheGriglia()) {
    Griglia->selectionModel()->clear();
    return;
  }
  const QModelIndex indice = ModelloGriglia->index(riga - 1, 1);
  Griglia->selectionModel()->setCurrentIndex(
      indice, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFRMZuvizOdavez::GrigliaFixedCellClick(int colonna, int riga) {
  if (riga != 0 || InEsecuzione()) return;
  ModelloGriglia->Ordina(colonna);
}

void TFRMZuvizOdavez::GrigliaDblClick() {
  const int riga = RigaCorrente();
  if (riga < 1 || ModelloGriglia->Riga(riga).Vuota()) return;
  ToolbarButton974Click();
}

void TFRMZuvizOdavez::GrigliaSelectCell() { AzzeraVociMenu(); }

void TFRMZuvizOdavez::RiempiVociMenu(const TRigaPrevisione& riga) {
  GruppiMenu = GruppiRiga(riga);
  for (size_t g = 0; g < GruppiMenu.size(); ++g) {
    QAction* voce = PopupMenu1->addAction(QString::fromStdString(TestoGruppo(GruppiMenu[g])));
    voce->setData(static_cast<int>(g));
    voce->setCheckable(false);
    voce->setEnabled(true);
  }
}

// A row's groups are those of the method that made it.
static int GruppiDelMetodo(const TRigaPrevisione& riga) {
  return MetodoValido(riga.Metodo) ? DescrizioneMetodo(riga.Metodo).NumeroGruppi : 0;
}

void TFRMZuvizOdavez::ToolbarButton974Click() {
  if (!StatisticaElaborata) {
    Avvisa(QStringLiteral("Nessuna Statistica Elaborata !!"));
    return;
  }
  if (UltimaInterrotta()) return;
  const int riga = RigaCorrente();
  if (riga < 1) {
    Avvisa(QStringLiteral("Nessuna Previsione Selezionata !!"));
    return;
  }
  const TRigaPrevisione& dati = ModelloGriglia->Riga(riga);
  if (!dati.Valida) {
    Avvisa(QStringLiteral("La previsione richiesta non è valida !!"));
    return;
  }
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  if (GruppiDelMetodo(dati) <= 1) {
    const std::vector<TNumeri13> gruppi = GruppiRiga(dati);
    if (!gruppi.empty()) VisualizzaCerchio(gruppi.front());
    PaintBox1->update();
    return;
  }
  RiempiVociMenu(dati);
  PaintBox1->update();
  PopupMenu1->popup(Griglia->mapToGlobal(QPoint(0, 0)));
}

// A right click opens the group menu of the row under the mouse, so the groups of any
// forecast can be drawn one after the other.
void TFRMZuvizOdavez::MenuContestualeGriglia(const QPoint& punto) {
  const QModelIndex sotto = Griglia->indexAt(punto);
  if (sotto.isValid()) {
    const int riga = sotto.row() + 1;
    if (riga != RigaCorrente()) ImpostaRigaCorrente(riga);
    const TRigaPrevisione& dati = ModelloGriglia->Riga(riga);
    if (PopupMenu1->isEmpty() && StatisticaElaborata && GruppiDelMetodo(dati) > 1 && dati.Valida)
      RiempiVociMenu(dati);
  }
  if (!PopupMenu1->isEmpty()) PopupMenu1->popup(Griglia->viewport()->mapToGlobal(punto));
}

void TFRMZuvizOdavez::CopiaRigheGriglia() {
  QList<int> righe;
  for (const QModelIndex& i : Griglia->selectionModel()->selectedRows()) righe << i.row() + 1;
  if (righe.isEmpty() && RigaCorrente() > 0) righe << RigaCorrente();
  std::sort(righe.begin(), righe.end());
  const QString testo = ModelloGriglia->TestoRighe(righe);
  if (!testo.isEmpty()) QGuiApplication::clipboard()->setText(testo);
}

void TFRMZuvizOdavez::Menuclick(QAction* voce) {
  const int g = voce->data().toInt();
  if (g < 0 || g >= static_cast<int>(GruppiMenu.size())) return;
  AzzeraPuntiFigura();
  VisualizzaCerchio(GruppiMenu[static_cast<size_t>(g)]);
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
  // The figure is computed on the 250-pixel box of the design and drawn at the size the
  // window gives the circle.
  canvas.scale(PaintBox1->width() / double(Geometria.Larghezza),
               PaintBox1->height() / double(Geometria.Altezza));
  QFont carattere = font();
  carattere.setPixelSize(11);
  canvas.setFont(carattere);
  Geometria.Margine = MargineCerchio;
  DisegnaCerchio(canvas, Geometria, PuntiFigura);
}
