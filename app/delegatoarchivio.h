// How the editors of the "Archivio" page meet the draw model: a number box takes digits,
// the date box a "dd/MM/yyyy" text, and a value is written to the model only when the
// player changed it.
#pragma once

#include <QStyledItemDelegate>
#include <QValidator>

// Digits only, up to three: whatever number is typed stays in the box as typed, so a 91
// is refused in words when the draw is posted instead of silently losing its 1. "0", "00"
// and an empty box all mean no value.
class TValidatoreNumero : public QValidator {
  Q_OBJECT
 public:
  using QValidator::QValidator;
  State validate(QString& testo, int& posizione) const override;
  // A zero becomes the empty box it means.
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
