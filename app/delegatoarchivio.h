// How the editors of the "Archivio" page meet the draw model: a number box takes 1..90
// or nothing, the date box a "dd/MM/yyyy" text, and a value is written to the model only
// when the player changed it.
#pragma once

#include <QStyledItemDelegate>
#include <QValidator>

// Empty, or a number 1..90 ("05" reads 5). Nothing else can be typed; a lone "0" is
// dropped when the box is left.
class TValidatoreNumero : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& testo, int& posizione) const override;
  void fixup(QString& testo) const override;
};

class TDelegatoArchivio : public QStyledItemDelegate {
  Q_OBJECT
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void setEditorData(QWidget* editor, const QModelIndex& indice) const override;
  // A refused value stays in its box (still marked changed) for the player to correct.
  void setModelData(QWidget* editor, QAbstractItemModel* modello,
                    const QModelIndex& indice) const override;

 protected:
  // The page moves the focus on Enter and asks its questions itself: the delegate's own
  // key and focus handling would move the focus away from the box in use.
  bool eventFilter(QObject*, QEvent*) override { return false; }
};
