// The forecast grid's commands and the cyclometric circle of the main window.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QPainter>
#include <QItemSelectionModel>
#include <QTableView>

#include "app/finestraprincipale.h"

#include <algorithm>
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

const std::vector<TCelleGriglia>& TFRMZuvizOdavez::RigheGriglia() const {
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
  if (riga < 1) return;
  if (QString::fromStdString(ModelloGriglia->Riga(riga)[1]).trimmed().isEmpty()) return;
  ToolbarButton974Click();
}

void TFRMZuvizOdavez::GrigliaSelectCell() { AzzeraVociMenu(); }

// Forecasts made by one method cannot be read with another method's groups.
bool TFRMZuvizOdavez::GrigliaDiAltroMetodo() const {
  return MetodoGriglia != 0 && MetodoGriglia != MetodoSelezionato;
}

void TFRMZuvizOdavez::AvvisaAltroMetodo() {
  Avvisa(QStringLiteral("Le previsioni della griglia sono state elaborate con il metodo \"%1\".\r"
                        "Per vederle con il metodo \"%2\" premere \"Esegui\" e ricalcolarle.")
             .arg(QString::fromUtf8(NomeMetodo(MetodoGriglia)),
                  QString::fromUtf8(NomeMetodo(MetodoSelezionato))));
}

int TFRMZuvizOdavez::GruppiMetodo() const {
  return MetodoValido(MetodoSelezionato) ? DescrizioneMetodo(MetodoSelezionato).NumeroGruppi : 0;
}

void TFRMZuvizOdavez::RiempiVociMenu(const std::string& previsione) {
  for (const std::string& gruppo : GruppiDaPrevisione(previsione)) {
    QAction* voce = PopupMenu1->addAction(QString::fromStdString(gruppo));
    voce->setCheckable(false);
    voce->setEnabled(true);
  }
}

void TFRMZuvizOdavez::ToolbarButton974Click() {
  if (!StatisticaElaborata) {
    Avvisa(QStringLiteral("Nessuna Statistica Elaborata !!"));
    return;
  }
  const int riga = RigaCorrente();
  if (riga < 1) {
    Avvisa(QStringLiteral("Nessuna Previsione Selezionata !!"));
    return;
  }
  const std::string previsione = ModelloGriglia->Riga(riga)[1];
  if (previsione.find("Nessuna") != std::string::npos) {
    Avvisa(QStringLiteral("La previsione richiesta non è valida !!"));
    return;
  }
  if (GrigliaDiAltroMetodo() && !previsione.empty()) {
    AvvisaAltroMetodo();
    return;
  }
  AzzeraPuntiFigura();
  AzzeraVociMenu();
  if (GruppiMetodo() <= 1) {
    try {
      VisualizzaCerchio(NumeriDaPrevisione(previsione));
    } catch (const TErroreConversione& e) {
      PaintBox1->update();
      ErroreConversione(e);
    }
    return;
  }
  RiempiVociMenu(previsione);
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
    const std::string& previsione = ModelloGriglia->Riga(riga)[1];
    if (PopupMenu1->isEmpty() && StatisticaElaborata && !GrigliaDiAltroMetodo() &&
        GruppiMetodo() > 1 && !previsione.empty() &&
        previsione.find("Nessuna") == std::string::npos) {
      RiempiVociMenu(previsione);
    }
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
