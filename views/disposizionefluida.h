// A layout that places its items left to right and wraps to a new row when the width
// runs out, as the "Elenco Metodi" tool bar does with its eleven buttons.
#pragma once

#include <QLayout>
#include <QList>

class TDisposizioneFluida : public QLayout {
 public:
  explicit TDisposizioneFluida(QWidget* genitore, int spazioX = 2, int spazioY = 2);
  ~TDisposizioneFluida() override;

  void addItem(QLayoutItem* item) override;
  int count() const override;
  QLayoutItem* itemAt(int indice) const override;
  QLayoutItem* takeAt(int indice) override;
  Qt::Orientations expandingDirections() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int larghezza) const override;
  QSize minimumSize() const override;
  QSize sizeHint() const override;
  void setGeometry(const QRect& rettangolo) override;

 private:
  int Disponi(const QRect& rettangolo, bool applica) const;
  QList<QLayoutItem*> Elementi;
  int SpazioX;
  int SpazioY;
};
