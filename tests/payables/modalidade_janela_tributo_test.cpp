// The modality window's bills-and-tributes sub-tabs on the real controls,
// offscreen, on a database row, with the message fake: the " Tipo Lay-Out "
// group choosing between the code edit and the typed-line blocks on each of
// the five banks; four typed blocks putting together the code, line, value
// and due date, saved and shown again from the stored line; the blocks'
// and the code's refusals with their focus.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "db_fixture.h"
#include "payables/codigo_barras_boleto.h"
#include "payables/modalidade_janela.h"
#include "payables/modalidade_linhas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;
namespace m = kf::payables::mensagens_codigo;

namespace {

// Segment 2, modulus 10, 123,45 due on 31/12/2026, and its four blocks.
const QString kCodigo = QStringLiteral("82650000001234500012026123111111111111111111");
// Each block is eleven digits of the code plus its own check digit, so 4 x 11 gives the 44-digit
// code and 4 x 12 the 48-digit line. For 82650000001, weights 2, 1, 2... from the right with
// two-digit products summed give 2+5+3+2+7 = 19, so the digit is 1.
const QString kBlocos[4] = {QStringLiteral("826500000011"), QStringLiteral("234500012021"),
                            QStringLiteral("612311111118"), QStringLiteral("111111111113")};

// One tax sub-tab under test; leiaute is copied into the window's leiaute_pagfor before the tab is
// shown.
struct Banco {
    int codigo;
    const char* leiaute;  // the bank's PagFor layout
};
// The order matters: tests take Sicoob as kBancos[4], and a loop over the table ends with 756 in
// the row, which the save-and-reopen check relies on.
const Banco kBancos[] = {{41, ""}, {237, "CNAB 240"}, {33, ""}, {637, ""}, {756, ""}};

// The window edits one real row of title 10 through the query owned by linhas_, while the message
// fake records what the user would have been shown.
class ModalidadeTributoTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        // The base goes first because conn(), handed to database_ just below, belongs to it.
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        // Only the fake's address is registered, so TearDown has to take it back before the
        // fixture is destroyed.
        setMessageService(&mensagens_);
        // The row starts at 10.00 on bank 756; the refusal test later expects those 1000 cents
        // untouched.
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome) VALUES (33, 'Santander'), (41, 'Banrisul'),
            (237, 'Bradesco'), (637, 'Sofisa'), (756, 'Sicoob');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, codigo_banco_modalidade, valor)
            VALUES (10, 701, '11', 756, 10.00);
        )");
        linhas_ = std::make_unique<LinhasModalidade>();
        linhas_->Abre(10);
        janela_ = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>();
        // The window holds a bare pointer into linhas_, so linhas_ has to outlive it.
        janela_->MainTable = &linhas_->Q_Titulo_Modalidade;
        janela_->show();
    }
    void TearDown() override
    {
        // Reverse of SetUp: the window points into the rows, and the rows work on the database, so
        // each user goes before what it uses.
        janela_.reset();
        linhas_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    db::Query& linha() { return linhas_->Q_Titulo_Modalidade; }
    QString coluna(const char* nome) { return linha().FieldByName(QString::fromLatin1(nome)).AsString(); }
    // The stored row put in edit on the bank's sub-tab, its code and line emptied.
    void mostra(const Banco& b)
    {
        // Drops what the previous bank or case left unposted, so VALOR is back at its loaded 10.00
        // before the new edit begins.
        linha().Cancel();
        linha().Edit();
        linha().FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(b.codigo);
        linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(QVariant());
        linha().FieldByName(QStringLiteral("LINHA_DIGITAVEL_BOLETO")).SetValue(QVariant());
        linha().FieldByName(QStringLiteral("VALOR_DOCUMENTO")).SetValue(QVariant());
        // Set before MostraTabBanco, so the tab is shown with this bank's layout already in place.
        janela_->leiaute_pagfor = QString::fromLatin1(b.leiaute);
        janela_->MostraTabBanco();
        // Anything reported while the tab was being set up is discarded; the message counts in the
        // tests cover only the user's own steps.
        mensagens_.shown.clear();
    }
    // The user clicks the sub-tab's " Tipo Lay-Out " item.
    void leiaute(int banco, TipoLeiaute t)
    {
        auto* grupo = janela_->grupoLeiauteTributo(banco);
        // A failed ASSERT here leaves only this helper, not the calling test, which then goes on
        // with the choice unchanged.
        ASSERT_NE(grupo, nullptr) << banco;
        const auto botoes = grupo->findChildren<QRadioButton*>();
        ASSERT_EQ(botoes.size(), 2);
        // The enum value is used as the index, so the radio buttons must have been created in the
        // order of TipoLeiaute. click() also emits clicked, which setChecked() would not.
        botoes[static_cast<int>(t)]->click();
    }
    // Typed into the edit, then the focus leaves it.
    static void digita(QLineEdit* e, const QString& texto)
    {
        e->setFocus();
        e->setText(texto);
        // The event is sent by hand and runs the exit handling at once, but moves no focus itself.
        // Afterwards the focus is still on this edit unless a handler put it elsewhere, which is
        // what the refusal test reads.
        QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(e, &saida);
    }
    void digitaBlocos(int banco, const QString (&blocos)[4])
    {
        for (int i = 0; i < 4; ++i)
            digita(janela_->blocoTributo(banco, i + 1), blocos[i]);
    }

    // Declared first and so destroyed last: the members after it go in the order window, rows,
    // database, the same order as in TearDown.
    RecordingMessageService mensagens_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<LinhasModalidade> linhas_;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

} // namespace

TEST_F(ModalidadeTributoTest, TipoLeiauteEscolheCodigoOuBlocosNosCincoBancos)
{
    for (const Banco& b : kBancos) {
        mostra(b);
        QLineEdit* codigo = janela_->codigoTributo(b.codigo);
        ASSERT_NE(codigo, nullptr) << b.codigo;
        // Typed line first, then bar code, so both kinds of edit are seen changing state on each
        // bank.
        for (TipoLeiaute t : {TipoLeiaute::LinhaDigitavel, TipoLeiaute::CodigoBarra}) {
            leiaute(b.codigo, t);
            const bool porCodigo = t == TipoLeiaute::CodigoBarra;
            EXPECT_EQ(codigo->isReadOnly(), !porCodigo) << b.codigo;
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(janela_->blocoTributo(b.codigo, i)->isReadOnly(), porCodigo) << b.codigo << " bloco " << i;
                // Eleven digits of the code and one check digit.
                EXPECT_EQ(janela_->blocoTributo(b.codigo, i)->maxLength(), 12);
            }
            // The value is not typed under either choice; it comes out of the code.
            EXPECT_TRUE(janela_->valorTributo(b.codigo)->isReadOnly()) << b.codigo;
            // No code yet: the due date is typed by the user.
            EXPECT_FALSE(janela_->vencimentoTributo(b.codigo)->isReadOnly()) << b.codigo;
        }
        // A code that carries its due date makes the date read-only.
        linha().FieldByName(QStringLiteral("CODIGO_BARRA_BOLETO")).SetValue(kCodigo);
        // The code was put straight into the field without an edit being left, so the read-only
        // states have to be worked out again by this call.
        janela_->SetaLayoutTributo(QStringLiteral("B"));
        EXPECT_TRUE(janela_->vencimentoTributo(b.codigo)->isReadOnly()) << b.codigo;
    }
    // A bank without the sub-tab leaves the others' controls as they are.
    mostra(kBancos[4]);
    // Leaves 756's code edit read-only, the state that must survive the call made for another
    // bank.
    leiaute(756, TipoLeiaute::LinhaDigitavel);
    // Only the row changes bank; MostraTabBanco is not called, so 756's controls still hold the
    // state from the click.
    linha().FieldByName(QStringLiteral("CODIGO_BANCO_MODALIDADE")).SetValue(341);
    janela_->SetaLayoutTributo(QStringLiteral("B"));
    EXPECT_TRUE(janela_->codigoTributo(756)->isReadOnly());
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeTributoTest, BlocosDigitadosMontamCodigoLinhaValorEVencimento)
{
    for (const Banco& b : kBancos) {
        mostra(b);
        leiaute(b.codigo, TipoLeiaute::LinhaDigitavel);
        // Three blocks: nothing put together yet.
        for (int i = 0; i < 3; ++i)
            digita(janela_->blocoTributo(b.codigo, i + 1), kBlocos[i]);
        // The exits of the first three blocks must neither write a partial code nor, as the
        // message check below shows, complain about the missing one.
        EXPECT_TRUE(coluna("CODIGO_BARRA_BOLETO").isEmpty()) << b.codigo;
        digita(janela_->blocoTributo(b.codigo, 4), kBlocos[3]);
        EXPECT_TRUE(mensagens_.shown.empty()) << b.codigo;
        // The code is the blocks without their twelfth digits, while the line below keeps them: 44
        // digits against 48.
        EXPECT_EQ(coluna("CODIGO_BARRA_BOLETO"), kCodigo) << b.codigo;
        EXPECT_EQ(coluna("LINHA_DIGITAVEL_BOLETO"), kBlocos[0] + kBlocos[1] + kBlocos[2] + kBlocos[3]) << b.codigo;
        // Replaces the row's 10.00. The code's digits 5 to 15 are 00000012345, read as cents:
        // 123,45.
        EXPECT_EQ(linha().FieldByName(QStringLiteral("VALOR")).AsCents(), 12345) << b.codigo;
        // Digits 20 to 27 of the code, 20261231, read as year, month and day.
        EXPECT_EQ(linha().FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).AsDate(), QDate(2026, 12, 31));
        EXPECT_TRUE(janela_->vencimentoTributo(b.codigo)->isReadOnly()) << b.codigo;
        if (b.codigo == 33)
            EXPECT_EQ(linha().FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsCents(), 12345);
        EXPECT_EQ(janela_->codigoTributo(b.codigo)->text(), kCodigo) << b.codigo;
    }
    // Saved: the table holds the line; reopened, the blocks show again.
    linha().Post();
    // Post only closes the edit on the row; the two calls after it send the change to the table
    // and settle the pending updates.
    linha().ApplyUpdates();
    linha().CommitUpdates();
    EXPECT_EQ(scalar("SELECT linha_digitavel_boleto || '/' || codigo_barra_boleto FROM kepra_fin.titulo_pagar_modalidade "
                     "WHERE id_titulo_pagar_modalidade = 701"),
              (kBlocos[0] + kBlocos[1] + kBlocos[2] + kBlocos[3] + u'/' + kCodigo).toStdString());
    // Loading the title again makes the stored line the source of the blocks, not what was typed
    // earlier. The query object stays the same, so the window's MainTable is still good.
    linhas_->Abre(10);
    linha().Edit();
    janela_->MostraTabBanco();
    for (int i = 1; i <= 4; ++i)
        EXPECT_EQ(janela_->blocoTributo(756, i)->text(), kBlocos[i - 1]) << i;
}

TEST_F(ModalidadeTributoTest, RecusasDosBlocosEDoCodigo)
{
    // The position counts from 1, as the digits of a code are numbered, and must lie within the
    // text. The text is taken by value, so the shared constants stay intact.
    auto troca = [](QString s, int posicao, QChar c) {
        s[posicao - 1] = c;
        return s;
    };
    struct Caso {
        const char* nome;
        int banco;
        QString bloco1, bloco2;  // block 2 is the one left
        QString mensagem;
        MsgType tipo;
        // The edit expected to hold the focus after the refusal; the same mistake leads to
        // different edits on different banks.
        const char* foco;  // "codigo", "bloco1" or "bloco2"
    };
    // A short block is a warning and a wrong digit an error. A short block 1 sends Banrisul to the
    // code edit but leaves Sicoob on block 2; a wrong digit in block 2 sends Sofisa back to block
    // 1 while Bradesco stays. The digit cases change block 2's last digit from 1 to 9.
    const Caso casos[] = {
        {"bloco curto", 756, kBlocos[0], kBlocos[1].left(11), m::blocoDozeDigitos(), MsgType::Warning, "bloco2"},
        {"bloco 1 curto, Sicoob", 756, kBlocos[0].left(5), kBlocos[1], m::blocoUmPrimeiro(), MsgType::Warning,
         "bloco2"},
        {"bloco 1 curto, Banrisul", 41, kBlocos[0].left(5), kBlocos[1], m::blocoUmPrimeiro(), MsgType::Warning,
         "codigo"},
        {"dígito errado, Sofisa", 637, kBlocos[0], troca(kBlocos[1], 12, u'9'), m::digitoBloco(), MsgType::Error,
         "bloco1"},
        {"dígito errado, Bradesco", 237, kBlocos[0], troca(kBlocos[1], 12, u'9'), m::digitoBloco(), MsgType::Error,
         "bloco2"},
    };
    for (const Caso& c : casos) {
        const Banco* b = nullptr;
        for (const Banco& x : kBancos)
            if (x.codigo == c.banco)
                b = &x;
        mostra(*b);
        leiaute(c.banco, TipoLeiaute::LinhaDigitavel);
        // Plain setText without the exit, so a short block 1 is not reported here but only when
        // block 2 is left.
        janela_->blocoTributo(c.banco, 1)->setText(c.bloco1);
        digita(janela_->blocoTributo(c.banco, 2), c.bloco2);
        // Stops the test unless there is exactly one message, which also guards the indexing
        // below.
        ASSERT_EQ(mensagens_.shown.size(), 1u) << c.nome;
        EXPECT_EQ(mensagens_.shown[0].text, c.mensagem) << c.nome;
        EXPECT_EQ(mensagens_.shown[0].type, c.tipo) << c.nome;
        QWidget* foco = qstrcmp(c.foco, "codigo") == 0 ? janela_->codigoTributo(c.banco)
                        : qstrcmp(c.foco, "bloco1") == 0 ? janela_->blocoTributo(c.banco, 1)
                                                          : janela_->blocoTributo(c.banco, 2);
        EXPECT_EQ(janela_->focusWidget(), foco) << c.nome;
        // mostra emptied the line, so an empty column means the refused blocks wrote nothing.
        EXPECT_TRUE(coluna("LINHA_DIGITAVEL_BOLETO").isEmpty()) << c.nome;
    }

    // At "Código de Barra" the blocks are not checked.
    mostra(kBancos[4]);
    leiaute(756, TipoLeiaute::CodigoBarra);
    // Three digits would bring the twelve-digit warning under the typed-line choice.
    digita(janela_->blocoTributo(756, 2), kBlocos[1].left(3));
    EXPECT_TRUE(mensagens_.shown.empty());

    // A code of 45 digits or a wrong general digit: refused, nothing written.
    const std::pair<QString, QString> codigos[] = {{kCodigo + u'1', m::quantidadeCodigo()},
                                                   {troca(kCodigo, 4, u'6'), m::digitoTributo()}};
    for (const auto& [codigo, mensagem] : codigos) {
        mostra(kBancos[4]);
        digita(janela_->codigoTributo(756), codigo);
        ASSERT_EQ(mensagens_.shown.size(), 1u);
        EXPECT_EQ(mensagens_.shown[0].text, mensagem);
        EXPECT_EQ(mensagens_.shown[0].type, MsgType::Error);
        EXPECT_TRUE(coluna("LINHA_DIGITAVEL_BOLETO").isEmpty());
        // Still the loaded 10.00, not the 123,45 inside the refused code.
        EXPECT_EQ(linha().FieldByName(QStringLiteral("VALOR")).AsCents(), 1000);
    }
}

// The rows carry the INSS code's description cut to 250 characters.
TEST_F(ModalidadeTributoTest, DescricaoDoInssAte250Caracteres)
{
    // 249 + 2 = 251 characters, one too many: the y is the 250th and stays, the z is cut.
    exec("INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao) "
         "VALUES (78, 2631, repeat('x', 249) || 'yz')");
    exec("UPDATE kepra_fin.titulo_pagar_modalidade SET id_parametro_pagamento_inss = 78 "
         "WHERE id_titulo_pagar_modalidade = 701");
    // The window is closed first, so the rows are loaded again with no controls on them.
    janela_.reset();
    linhas_->Abre(10);
    EXPECT_EQ(coluna("DESCRICAO_PARAMETRO_PAG_INSS"), QString(249, u'x') + u'y');
}
