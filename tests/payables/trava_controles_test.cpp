// Locking a window's panels and giving them back, on a small tree of the
// controls the detail's tabs are made of: edits made read-only, buttons,
// memos and the component pack's grids disabled, plain grids and labels
// left alone, a spared control with all it holds untouched, a dialog owned
// by a panel never visited; the named controls enabled again; each control
// back to its own former state (one disabled before stays disabled).
#include "core/forms/data_controls.h"
#include "core/forms/grid.h"
#include "payables/trava_controles.h"

#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

template <class T> T* cria(QWidget* pai, const char* nome)
{
    auto* w = new T(pai);
    w->setObjectName(QString::fromLatin1(nome));
    return w;
}

bool somenteLeitura(QWidget* w)
{
    if (auto* e = dynamic_cast<forms::TCustomEdit*>(w))
        return e->ReadOnly();
    return qobject_cast<QLineEdit*>(w)->isReadOnly();
}

TEST(TravaDeControles, TravaLiberaERestaura)
{
    QWidget janela;
    auto* cabecalho = cria<QWidget>(&janela, "cabecalho");
    auto* abas = cria<QTabWidget>(&janela, "abas");
    auto* pagina = cria<QWidget>(abas, "pagina");
    abas->addTab(pagina, QStringLiteral("Página"));
    auto* grupo = cria<QGroupBox>(pagina, "grupo");
    auto* dbEdit = cria<forms::TDBEdit>(cabecalho, "dbEdit");
    auto* linha = cria<QLineEdit>(grupo, "linha");
    auto* botao = cria<QToolButton>(grupo, "botao");
    auto* desligado = cria<QToolButton>(pagina, "desligado");
    desligado->setEnabled(false);
    auto* memo = cria<forms::TDBMemo>(pagina, "memo");
    auto* grade = cria<forms::TDBGrid>(pagina, "grade");
    auto* gradeDoPacote = cria<forms::TcxGridDBTableView>(pagina, "gradeDoPacote");
    auto* rotulo = cria<QLabel>(pagina, "rotulo");
    auto* poupado = cria<QWidget>(pagina, "poupado");
    auto* dentroDoPoupado = cria<QToolButton>(poupado, "dentroDoPoupado");
    auto* liberado = cria<QToolButton>(pagina, "liberado");
    auto* dialogo = cria<QDialog>(pagina, "dialogo");
    auto* doDialogo = cria<QToolButton>(dialogo, "doDialogo");
    // A control of the dialog with a freed name is not the page's.
    auto* homonimo = cria<QToolButton>(dialogo, "liberado");
    homonimo->setEnabled(false);

    TravaDeControles trava;
    EXPECT_FALSE(trava.Travada());
    trava.Trava({cabecalho, abas}, {QStringLiteral("poupado")});
    trava.Libera(abas, {QStringLiteral("liberado")});
    EXPECT_TRUE(trava.Travada());

    const struct {
        QWidget* w;
        bool habilitado;
        int somenteLeitura;  // -1: not an edit
    } travados[] = {
        {dbEdit, true, 1},        {linha, true, 1},         {botao, false, -1},         {desligado, false, -1},
        {memo, false, -1},        {grade, true, -1},        {gradeDoPacote, false, -1}, {rotulo, true, -1},
        {dentroDoPoupado, true, -1}, {liberado, true, -1},  {doDialogo, true, -1},      {homonimo, false, -1},
    };
    for (const auto& c : travados) {
        SCOPED_TRACE(c.w->objectName().toStdString());
        EXPECT_EQ(c.w->isEnabledTo(c.w->parentWidget()), c.habilitado);
        if (c.somenteLeitura >= 0)
            EXPECT_EQ(somenteLeitura(c.w), c.somenteLeitura == 1);
    }
    EXPECT_TRUE(trava.Restaura());
    EXPECT_FALSE(trava.Travada());
    for (QWidget* w : {static_cast<QWidget*>(dbEdit), static_cast<QWidget*>(linha), static_cast<QWidget*>(botao),
                       static_cast<QWidget*>(memo), static_cast<QWidget*>(gradeDoPacote),
                       static_cast<QWidget*>(liberado)})
        EXPECT_TRUE(w->isEnabledTo(w->parentWidget())) << w->objectName().toStdString();
    EXPECT_FALSE(somenteLeitura(dbEdit));
    EXPECT_FALSE(somenteLeitura(linha));
    EXPECT_FALSE(desligado->isEnabledTo(pagina)) << "disabled before the lock, disabled after";
    EXPECT_FALSE(trava.Restaura()) << "nothing left to give back";
}

} // namespace
