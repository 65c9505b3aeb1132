// The reduced-system window: the cards of a nine- or thirteen-number forecast.
#pragma once

#include <vector>

#include <QDialog>

#include "elaboration/grigliaprevisioni.h"
#include "engine/metodi.h"
#include "engine/numeri.h"

class QLabel;
class QTableWidget;
class QToolBar;

class TFRMSistema : public QDialog {
  Q_OBJECT

 public:
  explicit TFRMSistema(QWidget* genitore = nullptr);

  // "Sistema" (BTNSistemaClick) on the grid as it stands: the rows in display order, the
  // current data row (1.., 0 = title row). Refuses with the usual warning, or reads the
  // forecast and shows a new window modally. True when the window was shown.
  static bool Apri(const std::vector<TCelleGriglia>& righe, int rigaCorrente,
                   bool statisticaElaborata, TMetodo metodo, QWidget* genitore);

  // What the window shows at its next showing.
  void ImpostaSistema(const TNumeri13& numeri, TMetodo metodo);
  // Fills the label and the grid (done at every showing).
  void FormShow();
  // The label and the cards as lines "<card><TAB><numbers>", for the clipboard.
  QString TestoSchede() const;
  void CopiaSchede();
  void BtnEsciClick();

 protected:
  void showEvent(QShowEvent* evento) override;
  void keyPressEvent(QKeyEvent* evento) override;  // FormKeyDown
  bool eventFilter(QObject* oggetto, QEvent* evento) override;

 private:
  void AdattaAltezza(int schede);

  QToolBar* Comandi = nullptr;
  QLabel* Etichetta = nullptr;
  QTableWidget* GrigliaSistemi = nullptr;
  TNumeri13 Numeri;
  TMetodo Metodo = 0;
};
