// The models of "Ritardi e frequenze": sorting on figures, the selection following its
// rows, the sentence of a row, the tabellone; every change checked by the model tester.
#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QTest>

#include <memory>

#include "archive/archivio.h"
#include "elaboration/istantanea.h"
#include "ritardiprova.h"
#include "supporto.h"
#include "views/modelloritardi.h"
#include "views/modellotabellone.h"

namespace {

std::shared_ptr<const TRitardiFrequenze> Tabella(bool ambi) {
  static const TIstantaneaArchivio istantanea = [] {
    TArchivio archivio;
    archivio.Apri(CreaArchivio(EstrazioniRitardi()), PasswordArchivio());
    return TIstantaneaArchivio(archivio);
  }();
  return std::make_shared<const TRitardiFrequenze>(CalcolaRitardiFrequenze(istantanea, 2, 0, ambi));
}

}  // namespace

class TestModelloRitardi : public QObject {
  Q_OBJECT

 private slots:
  void NumbersStartLongestFirstAndSortOnFigures() {
    TModelloRitardi m(TElementi::Numeri);
    QAbstractItemModelTester verifica(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    m.Imposta(Tabella(false), {BA, NZ});
    QCOMPARE(m.rowCount(), 180);
    QCOMPARE(m.columnCount(), 8);
    QCOMPARE(m.headerData(6, Qt::Horizontal).toString(), QStringLiteral("Freq. attesa"));
    QCOMPARE(m.headerData(6, Qt::Horizontal, Qt::ToolTipRole).toString(), QStringLiteral("Frequenza attesa"));
    // Bari's numbers never out (3 draws) before the Nazionale's (2 draws).
    QCOMPARE(m.data(m.index(0, 0)).toString(), QStringLiteral("Bari"));
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("14"));
    QCOMPARE(m.data(m.index(0, 2)).toString(), QStringLiteral("3"));
    QCOMPARE(m.data(m.index(0, 6)).toString(), QStringLiteral("0,17"));  // Italian decimals

    // A selected row stays selected as the rows move.
    QItemSelectionModel selezione(&m);
    const int riga1 = [&] {
      for (int r = 0; r < m.rowCount(); ++r)
        if (m.Riga(r).Ruota == BA && m.Riga(r).Primo == 1) return r;
      return -1;
    }();
    selezione.select(m.index(riga1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // By frequency, highest first: Bari's 1 came out twice and leads; the sort is stable.
    m.sort(4, Qt::DescendingOrder);
    QCOMPARE(m.data(m.index(0, 4)).toString(), QStringLiteral("2"));
    QCOMPARE(m.Riga(0).Ruota, int(BA));
    QCOMPARE(m.Riga(0).Primo, 1);
    // By number: figures, not texts, so 10 comes after 9.
    m.sort(1, Qt::AscendingOrder);
    QCOMPARE(m.data(m.index(0, 1)).toString(), QStringLiteral("1"));
    QCOMPARE(m.data(m.index(2, 1)).toString(), QStringLiteral("2"));
    QCOMPARE(m.data(m.index(18, 1)).toString(), QStringLiteral("10"));
    const QModelIndexList scelte = selezione.selectedRows();
    QCOMPARE(scelte.size(), 1);
    QCOMPARE(m.Riga(scelte.front().row()).Primo, 1);
    QCOMPARE(m.Riga(scelte.front().row()).Ruota, int(BA));
    // "Ultima": never-out numbers (no date) first when ascending.
    m.sort(5, Qt::AscendingOrder);
    QCOMPARE(m.data(m.index(0, 5)).toString(), QString());
    QCOMPARE(m.data(m.index(179, 5)).toString(), QStringLiteral("09/01/2020"));

    // The sentence of a row, and what the export writes: the rows in the order shown.
    m.sort(2, Qt::DescendingOrder);
    QVERIFY(m.Frase(0).startsWith(QStringLiteral("Il 14 non è mai uscito su Bari nelle sue 3 estrazioni")));
    QVERIFY(m.Frase(0).contains(QStringLiteral("Su 180 numeri il caso")));
    const auto celle = m.Celle(TScrittura::Csv);
    QCOMPARE(celle.size(), size_t(180));
    QCOMPARE(celle[0][6], std::string("0.17"));
    m.Svuota();
    QCOMPARE(m.rowCount(), 0);

    // A delay chance gives less than once in ten thousand is written for a player, without
    // an exponent; the export keeps the figure a spreadsheet reads.
    auto lunga = std::make_shared<TRitardiFrequenze>();
    lunga->Ruote[BA].Estrazioni = lunga->Ruote[BA].EstrazioniDal = 300;
    for (TRitardoFrequenza& e : lunga->Ruote[BA].Numeri) e = {1, 299, 17, 1};
    lunga->Ruote[BA].Numeri[0] = {300, 300, 0, 0};
    m.Imposta(lunga, {BA});
    QCOMPARE(m.data(m.index(0, 6)).toString(), QStringLiteral("16,67"));
    QCOMPARE(m.data(m.index(0, 7)).toString(), QStringLiteral("0,00000003572"));
    QCOMPARE(m.Celle(TScrittura::Csv)[0][7], std::string("3.572e-08"));
  }

  void PairsAndTheTabellone() {
    TModelloRitardi ambi(TElementi::Ambi);
    QAbstractItemModelTester verificaAmbi(&ambi, QAbstractItemModelTester::FailureReportingMode::QtTest);
    ambi.Imposta(Tabella(true), {NZ});
    QCOMPARE(ambi.rowCount(), kAmbiRuota);
    QCOMPARE(ambi.columnCount(), 7);
    QCOMPARE(ambi.data(ambi.index(0, 1)).toString(), QStringLiteral("1-2"));
    QCOMPARE(ambi.data(ambi.index(0, 6)).toString(), QStringLiteral("0,995"));
    // Probability ascending is the delay descending.
    ambi.sort(6, Qt::DescendingOrder);
    QCOMPARE(ambi.Riga(0).Dati->Ritardo, 0);
    QVERIFY(ambi.Frase(0).startsWith(QStringLiteral("L'ambo 1-6 è uscito sulla Nazionale")));

    TModelloTabellone t;
    QAbstractItemModelTester verificaTabellone(&t, QAbstractItemModelTester::FailureReportingMode::QtTest);
    t.Imposta(Tabella(false), {BA, NZ});
    QCOMPARE(t.rowCount(), 90);
    QCOMPARE(t.columnCount(), 2);
    QCOMPARE(t.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Nazionale"));
    QCOMPARE(t.headerData(89, Qt::Vertical).toInt(), 90);
    QCOMPARE(t.data(t.index(1, 0)).toInt(), 2);   // Bari's 2: out in the first of three
    QCOMPARE(t.data(t.index(1, 1)).toInt(), 2);   // the Nazionale's 2: never in its two
    QVERIFY(t.data(t.index(1, 1), Qt::ToolTipRole).toString().startsWith(
        QStringLiteral("Il 2 non è mai uscito sulla Nazionale")));
  }
};

QTEST_MAIN(TestModelloRitardi)
#include "test_modelloritardi.moc"
