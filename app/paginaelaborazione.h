// The "Elaborazione" page: the forecast grid over the session's rows, the cyclometric
// circle with the group menu, and the settings a run takes (the draw, the selection
// rules, the wheels, the play and verification windows). It reads and follows the
// session; the main window asks it for the settings when "Esegui" is pressed.
#pragma once

#include <optional>
#include <vector>

#include <QWidget>

#include "archive/giocata.h"
#include "elaboration/elaborazione.h"
#include "engine/metodi.h"
#include "views/geometriacerchio.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPainter;
class QScrollArea;
class QSplitter;
class QSpinBox;
class QTableView;
class TModelloGriglia;
class TTela;
class TSessione;

class TPaginaElaborazione : public QWidget {
  Q_OBJECT
 public:
  explicit TPaginaElaborazione(TSessione& sessione, QWidget* genitore = nullptr);

  // The page's settings for a run of `metodo`.
  std::optional<TImpostazioniElaborazione> Impostazioni(TMetodo metodo,
                                                       QString* avviso = nullptr) const;
  // The page of a fresh start: first items of both selections, no figure, the draws of
  // the archive just opened.
  void Azzera();
  // Rebuilds the list of selectable draws under the rule chosen, and the date of the
  // latest draw (ignored without an archive or while a run works).
  void AggiornaEstrazioni();
  // After a completed run: a date typed in the chooser that is none of its draws ran on
  // the draw the rule picks, and the player is told which.
  void AvvisoEstrazioneScelta();

  // --- The grid and the circle ---------------------------------------------------------
  // "Cerchio": the current row's forecast on the circle, at once for one group, through
  // the group menu for more.
  void MostraCerchio();
  // A click on a title (riga 0) sorts the rows on that column.
  void ClicTitolo(int colonna, int riga);
  // A double click on a row with a forecast is "Cerchio".
  void DoppioClicGriglia();
  void VisualizzaCerchio(const TNumeri13& numeri);
  void AzzeraPuntiFigura();
  const TPuntiFigura& Figura() const { return PuntiFigura; }
  // The play "Gioca questa previsione" proposes for row `riga` (1-based) of the last run:
  // the row's numbers, the run's wheels, from the day after the run's draw for the run's
  // play window. Nothing for an empty or invalid row, or without a run carried out.
  std::optional<TGiocata> ProponiGiocata(int riga) const;

 signals:
  // "Gioca questa previsione" was chosen: the form of a new play, filled with this.
  void GiocataProposta(const TGiocata& proposta);

 protected:
  void resizeEvent(QResizeEvent* evento) override;

 private:
  // The settings stand below the grid, beside the circle, where the page is tall enough
  // for both; on a short page they move beside grid and circle, so the grid keeps its rows.
  void DisponiImpostazioni();
  QWidget* CreaGriglia();
  // The caption above the grid: the run whose rows it shows, whatever method is picked
  // for the next one.
  void AggiornaDidascalia();
  QWidget* CreaImpostazioni();
  void InizioEsecuzione();
  void RigaCorrenteCambiata(int riga);
  void SelezionaRigaCorrente();
  void DisegnaGruppo(QAction* voce);
  void AzzeraVociMenu();
  void RiempiVociMenu(const TRigaPrevisione& riga);
  void MenuContestuale(const QPoint& punto);
  void CopiaRighe();
  void DisegnaFigura(QPainter& canvas);

  TSessione& Sessione;
  int MargineCerchio = 25;
  TPuntiFigura PuntiFigura{};
  TGeometriaCerchio Geometria;
  std::vector<TNumeri13> GruppiMenu;  // the groups the group menu offers, by item

  TModelloGriglia* Modello = nullptr;
  QLabel* Didascalia = nullptr;
  QTableView* Griglia = nullptr;
  QMenu* MenuGruppi = nullptr;
  TTela* TelaCerchio = nullptr;
  QWidget* PannelloImpostazioni = nullptr;
  QScrollArea* AreaImpostazioni = nullptr;
  QSplitter* Divisore = nullptr;  // the grid above, the circle below
  QHBoxLayout* RigaPagina = nullptr;
  QHBoxLayout* RigaSotto = nullptr;
  bool ImpostazioniAccanto = false;
  QLabel* AggiornateAl = nullptr;
  QComboBox* SceltaEstrazione = nullptr;
  QButtonGroup* SelezioneEstrazione = nullptr;
  QButtonGroup* SelezioneVincite = nullptr;
  QComboBox* PrimaRuota = nullptr;
  QComboBox* SecondaRuota = nullptr;
  QSpinBox* Gioco = nullptr;
  QSpinBox* Verifica = nullptr;
};
