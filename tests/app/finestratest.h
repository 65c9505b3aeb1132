// Reaching the main window's controls from a test the way a user names them: by their
// object names. A missing control ends the test program at once with its name.
#pragma once

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtGlobal>

#include "app/paginaelaborazione.h"
#include "engine/metodi.h"
#include "sessione/sessione.h"
#include "views/griglia.h"

// Searches the window's descendants recursively by object name; a control with that name but of
// another type also counts as missing. Because qFatal ends the program, every helper below returns
// a non-null pointer.
template <typename T>
T* Controllo(const QObject& finestra, const char* nome) {
  T* c = finestra.findChild<T*>(QString::fromLatin1(nome));
  if (!c) qFatal("controllo %s non trovato", nome);
  return c;
}

inline QAction* Azione(const QObject& f, const char* nome) { return Controllo<QAction>(f, nome); }
inline QTabWidget* Pagine(const QObject& f) { return Controllo<QTabWidget>(f, "Pagine"); }
inline QTableView* Vista(const QObject& f) { return Controllo<QTableView>(f, "Griglia"); }
// The grid's model is found by name like a control, so it must be a descendant of the window.
inline TModelloGriglia* Modello(const QObject& f) { return Controllo<TModelloGriglia>(f, "ModelloGriglia"); }
inline QMenu* MenuGruppi(const QObject& f) { return Controllo<QMenu>(f, "MenuGruppi"); }
inline QComboBox* Combo(const QObject& f, const char* nome) { return Controllo<QComboBox>(f, nome); }
inline QSpinBox* Spin(const QObject& f, const char* nome) { return Controllo<QSpinBox>(f, nome); }
inline QLabel* RigaStato(const QObject& f) { return Controllo<QLabel>(f, "RigaStato"); }
inline QProgressBar* Barra(const QObject& f) { return Controllo<QProgressBar>(f, "Avanzamento"); }
inline QLineEdit* Campo(const QObject& f, const char* nome) { return Controllo<QLineEdit>(f, nome); }
// The method's number is appended to the name, so method 3 looks for "PulsanteMetodo3";
// qPrintable's buffer lasts until the end of the full expression, which covers the lookup.
inline QToolButton* PulsanteMetodo(const QObject& f, int metodo) {
  return Controllo<QToolButton>(f, qPrintable(QStringLiteral("PulsanteMetodo%1").arg(metodo)));
}
