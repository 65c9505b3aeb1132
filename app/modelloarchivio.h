// The archive's draws as a table for the "Archivio" page: one row per draw in date order,
// and one more, last, while a new draw is being typed; one column per field the page
// shows (ESTRAZ, CONCORSO, BA1 .. NZ5, in field order). The rows follow the TBArchivio
// cursor: its edit buffer is what the edited row shows and what setData writes, and the
// commands below move it, start and end an edit, and post only a draw the rule admits.
#pragma once

#include <functional>

#include <QAbstractTableModel>
#include <QString>

#include "archive/calendario.h"
#include "archive/regola.h"
#include "archive/vista.h"

// A draw the rule refuses: the sentence names the wheel or the date at fault.
class TErroreRegola : public TErroreArchivio {
 public:
  using TErroreArchivio::TErroreArchivio;
};

class TModelloArchivio : public QAbstractTableModel {
  Q_OBJECT
 public:
  // Columns are field ordinals: 0 ESTRAZ, 1 CONCORSO, 2 .. 56 the numbers.
  static constexpr int kColonne = 57;

  // cartella: the application folder, where the calendar of draw days is read.
  explicit TModelloArchivio(const QString& cartella, QObject* genitore = nullptr);

  // The archive to show; nullptr while none is open. Not owned. The model installs the
  // proposal of date and contest on its TBArchivio.
  void ImpostaArchivio(TDatiArchivio* dati);
  TDatiArchivio* Archivio() const { return Dati; }
  // While a run reads the archive nothing is editable and every command is disabled.
  void ImpostaSolaLettura(bool solaLettura);

  int rowCount(const QModelIndex& genitore = {}) const override;
  int columnCount(const QModelIndex& genitore = {}) const override;
  QVariant data(const QModelIndex& indice, int ruolo = Qt::DisplayRole) const override;
  // Only the row being typed or edited takes values: the date as "dd/MM/yyyy" text, a
  // number as an integer or its text, empty for no value. A value the archive refuses is
  // not written; false, and ErroreScrittura() says why.
  bool setData(const QModelIndex& indice, const QVariant& valore, int ruolo = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& indice) const override;
  QVariant headerData(int sezione, Qt::Orientation orientamento, int ruolo = Qt::DisplayRole) const override;

  // --- State --------------------------------------------------------------------------
  bool Aperto() const;
  bool InInserimento() const;
  bool InModifica() const;  // inserting or editing
  // The row the editors show: the cursor's draw, the new one while typing; -1 on none.
  int RigaCorrente() const;
  // The draw being typed or edited differs from what it was when the edit started.
  bool Cambiata() const;
  const TEstrazione& Buffer() const;

  // Which navigator commands the state allows.
  struct TComandi {
    bool Inizio = false, Prec = false, Succ = false, Fine = false, Nuovo = false,
         Elimina = false, Modifica = false, Conferma = false, Annulla = false, Ricarica = false;
  };
  TComandi ComandiAbilitati() const;

  // The first refused write since the last call, and its column; empty when none.
  QString ErroreScrittura() const { return Errore; }
  int ColonnaErrore() const { return ColonnaDellErrore; }
  void AzzeraErrore();

  // What the rule says of the draw being typed or edited ("" when it may be posted), and
  // the column whose editor should take the focus to correct it.
  QString Controlla() const;
  int ColonnaDaCorreggere() const;

  // --- Commands (failures: TErroreArchivio, the model left consistent) -----------------
  void Primo();
  void Precedente();
  void Successivo();
  void Ultimo();
  void Nuovo();      // the proposal runs; a transaction is started when none is open
  void Modifica();
  // Posts the draw being typed or edited. A draw the rule refuses is not posted: the
  // rule's sentence comes as TErroreArchivio and the draw stays as it is.
  void Registra();
  void Annulla();    // cancels the insertion or the edit
  void Elimina();
  void Ricarica();
  void ConfermaTransazione();  // when one is open
  void AnnullaTransazione();   // when one is open
  // The archive may have changed behind the model: rows and signals follow it.
  void Allinea();

 signals:
  // Rows, current row or state changed: the editors and the navigator follow.
  void StatoCambiato();

 private:
  TEstrazione Riga(int riga) const;
  bool RigaInModifica(int riga) const;
  TProvenienza Provenienza() const;
  // Runs a command on the cursor, then lets rows and signals follow what it changed.
  void Esegui(const std::function<void()>& comando);
  // A draw being typed is never posted by moving away from it: unchanged, it is dropped;
  // changed, the caller must confirm or cancel it first.
  void Libera();

  QString Cartella;
  TDatiArchivio* Dati = nullptr;
  bool SolaLettura = false;
  TProposta Proposta;
  TEstrazione Iniziale;  // the buffer as the insertion or edit started
  // What the rows were built from, to tell what a command changed.
  int Righe = 0;
  bool Inserimento = false;
  int RigaModificata = -1;
  uint64_t Versione = 0;
  QString Errore;
  int ColonnaDellErrore = -1;
};
