/*
 * Limits number boxes to at most three digits and turns a zero into an empty box. The delegate
 * writes a box back to the model only when its text was changed.
 */
#include "app/delegatoarchivio.h"

#include <QLineEdit>

QValidator::State TValidatoreNumero::validate(QString& testo, int&) const {
  // "1234" is refused; an empty text passes the loop and is Acceptable.
  if (testo.size() > 3) return Invalid;
  for (const QChar c : testo)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Invalid;
  return Acceptable;
}

void TValidatoreNumero::fixup(QString& testo) const {
  // "0", "00" and "" all give 0 and become empty; "007" stays as typed.
  if (testo.toInt() == 0) testo.clear();
}

void TDelegatoArchivio::setEditorData(QWidget* editor, const QModelIndex& indice) const {
  auto* casella = qobject_cast<QLineEdit*>(editor);
  if (!casella) return QStyledItemDelegate::setEditorData(editor, indice);
  // setText also clears the box's changed mark.
  casella->setText(indice.data(Qt::DisplayRole).toString());
}

void TDelegatoArchivio::setModelData(QWidget* editor, QAbstractItemModel* modello,
                                     const QModelIndex& indice) const {
  auto* casella = qobject_cast<QLineEdit*>(editor);
  if (!casella) return QStyledItemDelegate::setModelData(editor, modello, indice);
  if (!casella->isModified()) return;
  QString testo = casella->text().trimmed();
  // A "0" left in a number box means no value, as an empty box does.
  if (const auto* v = qobject_cast<const TValidatoreNumero*>(casella->validator())) v->fixup(testo);
  // A refused value keeps its changed mark, so the next commit tries it again.
  if (modello->setData(indice, testo, Qt::EditRole)) casella->setModified(false);
}
