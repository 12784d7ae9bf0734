// The inconsistency window (the current title's messages in order, a new
// window per click, an empty list for a title without any) and the
// follow-up dialog's check box and date edit.
#include "acoes_titulo_fixture.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "core/forms/grid.h"
#include "receivables/inconsistencia_titulo.h"

#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::receivables;

namespace {

// Puts messages on titles 1 and 2 and leaves title 3 without any, then opens titulos_ as the list
// whose current row decides the window's contents. The tests move that list, open the window or
// dialog, and compare what its controls hold with the stored rows.
class InconsistenciaTest : public kf::test::AcoesTituloTest {
protected:
    void SetUp() override
    {
        AcoesTituloTest::SetUp();
        titulo(2, "99-1");
        titulo(3, "98-1");
        // Title 2's message sits between the two of title 1, so the expected "primeira", "segunda"
        // shows that the window filters by title as well as keeping the order.
        exec("INSERT INTO kepra_fin.titulo_receb_inconsistencia (sequencial_titulo_receber, mensagem) VALUES "
             "(1, 'primeira'), (2, 'outra'), (1, 'segunda')");
        // The key goes by the alias CHAVE, the name the tests use to locate a title.
        titulos_.SetSQLText(QStringLiteral("SELECT SEQUENCIAL_TITULO_RECEBER CHAVE FROM KEPRA_FIN.TITULO_RECEBER "
                                           "ORDER BY 1"));
        titulos_.Open();
    }
    // Moves the query's own cursor and leaves it at the end.
    QStringList mensagens(db::Query& q)
    {
        QStringList out;
        for (q.First(); !q.Eof(); q.Next())
            out << q.FieldByName(QStringLiteral("MENSAGEM")).AsString();
        return out;
    }
    db::Query titulos_;
};

TEST_F(InconsistenciaTest, EachClickANewWindowOnTheCurrentTitle)
{
    const struct {
        int chave;
        QStringList esperado;
    } casos[] = {{1, {"primeira", "segunda"}}, {2, {"outra"}}, {3, {}}};
    for (const auto& c : casos) {
        ASSERT_TRUE(titulos_.Locate(QStringLiteral("CHAVE"), {c.chave}));
        QStringList vistas;
        bool novoOculto = false;
        QString legenda;
        // Queued before the window opens, so it runs inside the window's event loop. It must close
        // the window there, or the call below would not return; the locals it holds by reference
        // are still alive meanwhile.
        QTimer::singleShot(0, [&] {
            TF_Titulo_Receber_Inconsistencias* j = F_Titulo_Receber_Inconsistencias;
            vistas = mensagens(*j->Q_Inconsistencias);
            novoOculto = j->B_Novo->isHidden() && j->B_Grava->isHidden() && !j->B_Sair->isHidden();
            legenda = j->view_Inconsistencias->ColumnByFieldName(QStringLiteral("MENSAGEM"))->Caption();
            j->close();
        });
        MostraInconsistencias(titulos_, nullptr);
        EXPECT_EQ(vistas, c.esperado) << c.chave;
        EXPECT_TRUE(novoOculto);
        EXPECT_EQ(legenda, QStringLiteral("Inconsistência"));
        // The global pointer is empty again after each close, so the next turn of the loop cannot
        // be reading the previous title's window.
        EXPECT_EQ(F_Titulo_Receber_Inconsistencias, nullptr);
    }
}

TEST_F(InconsistenciaTest, FollowUpDateFollowsItsBox)
{
    db::Query comentario;
    comentario.SetSQLText(QStringLiteral("SELECT CAST('nota' AS VARCHAR(200)) COMENTARIO, "
                                         "CAST(:data AS DATE) DATA_PROX_OCORRENCIA FROM DUAL"));
    forms::TDataSource fonte;
    fonte.SetDataSet(&comentario);
    // A record without a date must start with the box clear and the edit disabled; one with
    // 2025-02-01 starts with both on.
    const struct {
        QVariant data;
        bool marcada;
    } casos[] = {{QVariant(QMetaType(QMetaType::QDate)), false}, {QDate(2025, 2, 1), true}};
    for (const auto& c : casos) {
        comentario.Close();
        // A null carries no type of its own, so the parameter is declared a date before it is
        // cleared.
        if (c.data.isNull())
            comentario.ParamByName(QStringLiteral("data")).SetDataType(db::FieldType::Date),
                comentario.ParamByName(QStringLiteral("data")).Clear();
        else
            comentario.ParamByName(QStringLiteral("data")).SetAsDate(c.data.toDate());
        comentario.Open();
        auto* d = forms::CreateForm<TF_Acompanhamento_Titulo_Receber>(&fonte);
        // The form is never put on screen here, so the handler that sets its first state is called
        // directly.
        d->FormShow(d);
        EXPECT_EQ(d->cbProxAcompanhamento->isChecked(), c.marcada);
        EXPECT_EQ(d->DBEDATA_PROX_OCORRENCIA->isEnabled(), c.marcada);
        const QColor antes = d->DBEDATA_PROX_OCORRENCIA->palette().color(QPalette::Base);
        d->cbProxAcompanhamento->setChecked(!c.marcada);
        // Checking a box from code does not emit Qt's clicked signal, so the click handler is
        // called by hand after the state has changed.
        d->cbProxAcompanhamentoClick(d->cbProxAcompanhamento);
        EXPECT_EQ(d->DBEDATA_PROX_OCORRENCIA->isEnabled(), !c.marcada);
        EXPECT_NE(d->DBEDATA_PROX_OCORRENCIA->palette().color(QPalette::Base), antes);
        // Clearing the box keeps the date in the record.
        EXPECT_EQ(comentario.FieldByName(QStringLiteral("DATA_PROX_OCORRENCIA")).IsNull(), c.data.isNull());
        d->Free();
    }
}

} // namespace
