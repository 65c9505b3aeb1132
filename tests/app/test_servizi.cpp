// The default message box: the two flag combinations, their answers, and lines
// separated by carriage returns.
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "views/servizi.h"

namespace {

// Acts on the message box as soon as it is open, then lets MostraMessaggio return.
template <typename F>
int Rispondi(const QString& testo, int flags, F azione) {
  // A zero-delay timer fires only once an event loop runs, which is why the callback finds the box
  // already open as the active modal widget.
  QTimer::singleShot(0, [azione] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    QVERIFY(box);
    azione(*box);
  });
  // The value returned is whatever the callback's button press or key click produced in the box.
  return MostraMessaggio(testo, QStringLiteral("Attenzione !!"), flags);
}

}  // namespace

class TestServizi : public QObject {
  Q_OBJECT

 private slots:
  // Yes, No and Escape on the confirmation box each give a different return value: 6, 7 and 2 in
  // that order.
  void ConfermaSiNoAnnulla() {
    QCOMPARE(Rispondi(QStringLiteral("Confermi le modifiche ?"), kMessaggioConferma,
                      [](QMessageBox& b) { b.button(QMessageBox::Yes)->click(); }),
             6);
    QCOMPARE(Rispondi(QStringLiteral("Confermi le modifiche ?"), kMessaggioConferma,
                      [](QMessageBox& b) { b.button(QMessageBox::No)->click(); }),
             7);
    QCOMPARE(Rispondi(QStringLiteral("Confermi le modifiche ?"), kMessaggioConferma,
                      [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Escape); }),
             2);
    // The return value is ignored here; this call only checks the box's icon and Italian button
    // texts from inside the timer callback, then closes it with Cancel.
    Rispondi(QStringLiteral("x"), kMessaggioConferma, [](QMessageBox& b) {
      QCOMPARE(b.icon(), QMessageBox::Question);
      QCOMPARE(b.button(QMessageBox::Yes)->text(), QStringLiteral("Sì"));
      QCOMPARE(b.button(QMessageBox::Cancel)->text(), QStringLiteral("Annulla"));
      b.button(QMessageBox::Cancel)->click();
    });
  }

  // Enter presses the button the flags name as default; without one, the first (Yes).
  void InvioPremeIlPulsantePredefinito_data() {
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("risposta");
    // Each row ORs a default-button flag onto kMessaggioConferma and pairs it with the answer
    // Return should give; the first row has no such flag.
    QTest::newRow("primo") << kMessaggioConferma << kRispostaSi;
    QTest::newRow("secondo") << (kMessaggioConferma | kPredefinitoSecondo) << kRispostaNo;
    QTest::newRow("terzo") << (kMessaggioConferma | kPredefinitoTerzo) << kRispostaAnnulla;
  }
  void InvioPremeIlPulsantePredefinito() {
    QFETCH(int, flags);
    QFETCH(int, risposta);
    QCOMPARE(Rispondi(QStringLiteral("Confermi ?"), flags,
                      [](QMessageBox& b) { QTest::keyClick(&b, Qt::Key_Return); }),
             risposta);
  }

  void AvvisoConRighe() {
    QString visto;
    // Single carriage returns must become newlines, and the doubled one must keep an empty line
    // between the texts.
    const int r = Rispondi(QStringLiteral("prima riga\rseconda riga\r\rdopo una vuota"),
                           kMessaggioAvviso, [&visto](QMessageBox& b) {
                             QCOMPARE(b.icon(), QMessageBox::Warning);
                             QCOMPARE(b.windowTitle(), QStringLiteral("Attenzione !!"));
                             QCOMPARE(b.buttons().size(), 1);
                             visto = b.text();
                             QTest::keyClick(&b, Qt::Key_Escape);
                           });
    // The warning box has one button, so Escape returns that button's answer, 1.
    QCOMPARE(r, 1);
    QCOMPARE(visto, QStringLiteral("prima riga\nseconda riga\n\ndopo una vuota"));
  }
};

int main(int argc, char** argv) {
  // Offscreen is set only when QT_QPA_PLATFORM is empty or unset, so a platform chosen in the
  // environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TestServizi test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_servizi.moc"
