/*
 * Keeps one replaceable printer-setup function in a function-local static and prints a report
 * through it. StampaConDialogo sets up a high-resolution printer for the page geometry, then runs
 * the installed dialog, or the stock QPrintDialog when none is installed. Only after the user
 * confirms does it draw the report with a callback that drives a progress window and can stop the
 * job.
 */
#include "views/stampante.h"

#include <utility>

#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>

namespace {

// A function-local static, so the installed dialog is built on first use and lives until the
// program ends.
TDialogoStampante& DialogoInstallato() {
  static TDialogoStampante dialogo;
  return dialogo;
}

bool DialogoPredefinito(QPrinter& stampante, QWidget* genitore) {
  QPrintDialog dialogo(&stampante, genitore);
  dialogo.setWindowTitle(QStringLiteral("Stampa"));
  return dialogo.exec() == QDialog::Accepted;
}

}  // namespace

void InstallaDialogoStampante(TDialogoStampante dialogo) {
  DialogoInstallato() = std::move(dialogo);
}

bool StampaConDialogo(const TGeometriaReport& geometria, const TContenutoReport& contenuto,
                      QWidget* genitore) {
  QPrinter stampante(QPrinter::HighResolution);
  stampante.setDocName(contenuto.Titolo);
  stampante.setCreator(QStringLiteral("La Nuova Quintaria"));
  PreparaPagina(stampante, geometria);
  const TDialogoStampante& dialogo = DialogoInstallato();
  // An empty std::function converts to false, which is how installing an empty one brings back
  // DialogoPredefinito.
  if (!(dialogo ? dialogo(stampante, genitore) : DialogoPredefinito(stampante, genitore)))
    return false;

  QProgressDialog avanzamento(QStringLiteral("Stampa in corso..."), QStringLiteral("Annulla"),
                              0, 1, genitore);
  avanzamento.setWindowTitle(QStringLiteral("Stampa"));
  avanzamento.setWindowModality(Qt::WindowModal);
  avanzamento.setMinimumDuration(500);
  const bool completa =
      DisegnaReport(stampante, geometria, contenuto, [&](int pagina, int pagine) {
        avanzamento.setMaximum(pagine);
        avanzamento.setLabelText(QStringLiteral("Stampa della pagina %1 di %2...")
                                     .arg(pagina)
                                     .arg(pagine));
        // The bar shows the pages already finished, so it reads 0 while page 1 is being drawn; the
        // callback answers false once Annulla has been pressed.
        avanzamento.setValue(pagina - 1);
        return !avanzamento.wasCanceled();
      });
  avanzamento.reset();
  // A stopped or failed drawing aborts the printer job rather than sending a partial one.
  if (!completa) stampante.abort();
  return completa;
}

