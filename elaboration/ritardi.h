// The delays of a forecast measured walking back from the selected draw (distance 0):
// Current is the distance of the most recent win at distance 1 or more, Storico the
// largest gap between consecutive wins (and of the most recent win), Secondo the largest
// gap below Current. The stretch before the oldest win is never measured.
#pragma once

struct TStatisticaRitardi {
  int Current = 0;
  int Storico = 0;
  int Secondo = 0;
  int Contatore = 0;  // distance from the nearer win met, or from the selected draw

  // A win in the draw being examined.
  void Vincita() {
    if (Current == 0 && Contatore > 0) Current = Contatore;
    if (Contatore > Storico) Storico = Contatore;
    if (Contatore > Secondo && Contatore < Current) Secondo = Contatore;
    Contatore = 0;
  }
  // One draw further back.
  void Avanza() { ++Contatore; }

  int RitardoAttuale() const { return Current; }
  // The historical delay shown beside the current one: when the current delay is itself
  // the record, the next largest gap.
  int RitardoStorico() const { return Current == Storico ? Secondo : Storico; }
};
