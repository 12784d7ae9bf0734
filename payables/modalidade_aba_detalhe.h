// The payable-title detail's "Modalidade Pagamento" tab (TabSheet4): the
// title's modality rows in a grid, "Ad&iciona", "&Modifica" and "Excl&ui"
// (with their menu shortcuts Insert, Enter, Ctrl+Del and the grid's double
// click), and the modality window they open, created once and owned by the
// detail: a new row through its NovoRegistro, the current one through
// AlteraRegistro, a deletion through ExcluiRegistro. Mounted from here
// through the detail's `Aba` and its step hooks; the rows are reopened at
// every showing and each time the tab is entered.
//
// Decisions a reader might question:
// - After the rows are opened the title's VALOR_CARTEIRA is refreshed (what
//   is left to assign to a modality), its net value is computed again
//   (Calcula_Valor_Liquido) and, when the title is being edited, it
//   is saved and put back in edit, as the detail's own save does.
// - The buttons and the favoured party set after the rows are opened are
//   locked again for a title generated from an entry invoice's taxes (the
//   detail's TravaTributacao: "&Modifica" and "Excl&ui" only); the window
//   "&Modifica" opens then offers no "&Novo".
// - "Ad&iciona"'s shortcut reaches the handler with the button disabled: it
//   then only puts the title in edit and reopens the rows.
// - In goods-return mode the tab inserts or edits the row and shows the
//   window itself, and a deletion is applied at once: the rows are written
//   inside the wizard's transaction, whose owner commits.
#pragma once

#include "payables/modalidade_janela.h"
#include "payables/modalidade_linhas.h"

#include <QObject>


class QToolButton;

namespace kf::forms {
class TDBGrid;
}

namespace kf::payables {

class TF_Titulo_Pagar_Detalhe;

class AbaModalidadePagar : public QObject {
public:
    explicit AbaModalidadePagar(TF_Titulo_Pagar_Detalhe& detalhe);

    LinhasModalidade Linhas;
    forms::TDBGrid* Grade = nullptr;
    QToolButton* SpeedButton1 = nullptr;  // "Ad&iciona"
    QToolButton* SpeedButton2 = nullptr;  // "&Modifica"
    QToolButton* SpeedButton3 = nullptr;  // "Excl&ui"
    TF_Titulo_Pagar_Detalhe_Modalidade* F_Titulo_Pagar_Detalhe_Modalidade = nullptr;

    // Opens the title's rows and runs what follows their opening.
    void AbreModalidades();
    // Balance and rest of the last opening, in cents.
    qint64 Saldo = 0, Resto = 0;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();

private:
    qint64 chave() const;
    bool tituloEditando() const;
    void gravaTitulo();
    bool devolucao() const;
    TF_Titulo_Pagar_Detalhe_Modalidade& preparaJanela();
    void mostraNaDevolucao();

    TF_Titulo_Pagar_Detalhe& detalhe_;
};

// Mounts the tab into the detail (its TabSheet4) and returns it.
AbaModalidadePagar* MontaAbaModalidade(TF_Titulo_Pagar_Detalhe& detalhe);
// The tab mounted into the detail; null when none.
AbaModalidadePagar* AbaModalidadeDe(TF_Titulo_Pagar_Detalhe& detalhe);
// Every detail window made from now on mounts the tab (the library's entry
// and the host call it; calling it again changes nothing). The test that
// installs it uninstalls it.
void InstalaAbaModalidade();
void DesinstalaAbaModalidade();

} // namespace kf::payables
