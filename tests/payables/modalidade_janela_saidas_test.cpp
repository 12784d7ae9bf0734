// The modality window's entries with a lookup, on a real database, offscreen,
// with the message fake and the real lookup dialog answered by a user: the
// paying bank (a bank without an electronic-payment routine refused with no
// tab shown, F3 offering only the banks with one), the four lookup lists of
// Banrisul's paying bank, the boleto bank (a new bank pulls its standard
// type, the same bank keeps the user's type, a bank without one keeps the
// former type, an empty bank stops at the type's message), F3 on the type
// edit listing only the boleto bank's types, the INSS payment code (found,
// not found), the GPS code and document type, the Citibank branch.
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/db/query.h"
#include "core/forms/data_controls.h"
#include "core/forms/global_dialogs.h"
#include "core/forms/grid.h"
#include "db_fixture.h"
#include "payables/modalidade_janela.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kf;
using namespace kf::payables;

namespace {

class ModalidadeSaidasTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        exec(R"(
          INSERT INTO kepra_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico)
            VALUES (1, 'Banco do Brasil', 'CNAB 240', 'REM_BB'), (341, 'Itaú', 'CNAB 240', 'REM_ITAU'),
                   (41, 'Banrisul', 'CNAB 240', 'REM_BANRISUL'), (409, 'Unibanco', NULL, NULL),
                   (999, 'Sem Remessa', 'CNAB 240', NULL);
          INSERT INTO kepra_fin.tipo_codbar (id_tipo_codbar, codigo_banco, descricao, codigo_barra_padrao)
            VALUES (7, 1, 'Boleto BB', 1), (9, 341, 'Boleto Itaú', 1), (8, 341, 'Itaú Especial', 0);
          INSERT INTO kepra_rh.parametro_pagamento_inss (id_parametro_pagamento_inss, codigo, descricao)
            VALUES (21, 2100, 'Empresas em Geral CNPJ');
          INSERT INTO kepra_fin.descricao_modalidade_pagto (codigo_banco, modalidade_pagamento, descricao_modalidade)
            VALUES (41, '10', 'TED'), (41, '45', 'PIX'), (1, '01', 'Crédito');
          INSERT INTO kepra_fin.finalidade_doc_pagto (codigo_banco, finalidade_doc, descricao_finalidade_doc)
            VALUES (41, '5', 'Fornecedores');
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_fornecedor, numero_titulo)
            VALUES (10, 1, 1, 'T-10');
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, codigo_banco_modalidade, codigo_banco_fornecedor, valor, id_tipo_codbar)
            VALUES (10, 501, '31', 1, 1, 600.00, 7);
        )");
        linha_ = std::make_unique<db::Query>();
        linha_->SetSQLText(QStringLiteral(
            "SELECT * FROM kepra_fin.titulo_pagar_modalidade WHERE id_titulo_pagar_modalidade = 501"));
        linha_->SetCachedUpdates(true);  // nothing is applied: the test reads the row in edit
        linha_->Open();
        linha_->Edit();
        janela_ = std::make_unique<TF_Titulo_Pagar_Detalhe_Modalidade>();
        janela_->MainTable = linha_.get();
        janela_->FormShow();
        F_PesquisaGlobal = &pesquisa_;
    }
    void TearDown() override
    {
        F_PesquisaGlobal = nullptr;
        janela_.reset();
        linha_.reset();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }
    QString coluna(const char* nome) { return linha_->FieldByName(QString::fromLatin1(nome)).AsString(); }
    QString rotulo(const char* nome) { return janela_->findChild<QLabel*>(QString::fromLatin1(nome))->text(); }
    forms::TDBEdit* edit(const char* nome) { return janela_->findChild<forms::TDBEdit*>(QString::fromLatin1(nome)); }
    // Types into the edit and leaves it (its exit runs as the window runs it);
    // true when the exit aborted.
    bool digita(const char* nome, const QString& texto)
    {
        forms::TDBEdit* e = edit(nome);
        EXPECT_NE(e, nullptr) << nome;
        if (!e)
            return false;
        e->SetText(texto);
        e->UpdateRecord();
        try {
            if (e->OnExit)
                e->OnExit(e);
        } catch (const Abort&) {
            return true;
        }
        return false;
    }
    // F3 in the edit; the user picks the row whose first column is `primeira`
    // and presses OK. The rows the dialog listed come back (first column).
    QStringList f3Escolhe(QWidget* campo, const QString& primeira)
    {
        QStringList listadas;
        QTimer::singleShot(0, &pesquisa_, [this, primeira, &listadas] {
            if (pesquisa_.WordSearch)
                pesquisa_.B_Pesquisa->click();
            QAbstractItemModel* m = pesquisa_.DBGrid1->model();
            for (int r = 0; r < m->rowCount(); ++r) {
                const QString valor = m->index(r, 0).data().toString();
                listadas << valor;
                if (valor == primeira)
                    pesquisa_.DBGrid1->setCurrentIndex(m->index(r, 0));
            }
            pesquisa_.B_OK->click();
        });
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(campo, &f3);
        return listadas;
    }
    bool abaVisivel(const char* nome)
    {
        QTabWidget* abas = janela_->PageControl1;
        return abas->isTabVisible(abas->indexOf(janela_->findChild<QWidget*>(QString::fromLatin1(nome))));
    }

    RecordingMessageService mensagens_;
    TF_PesquisaGlobal pesquisa_;
    std::unique_ptr<db::Database> database_;
    std::unique_ptr<db::Query> linha_;
    std::unique_ptr<TF_Titulo_Pagar_Detalhe_Modalidade> janela_;
};

} // namespace

TEST_F(ModalidadeSaidasTest, BancoPagadorSoComRemessa)
{
    // Without an electronic-payment routine: refused, no tab, the exit stopped.
    EXPECT_TRUE(digita("DBEdit2", QStringLiteral("999")));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Banco não Localizado! Por favor, verifique!"));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Error);
    for (const char* aba : {"TabBrasil", "TabItau", "tabBanrisul"})
        EXPECT_FALSE(abaVisivel(aba)) << aba;

    // F3 lists only the banks with a routine; the chosen one runs the exit.
    const QStringList bancos = f3Escolhe(janela_->DBEdit2, QStringLiteral("Itaú"));
    EXPECT_TRUE(bancos.contains(QStringLiteral("Itaú"))) << bancos.join(u',').toStdString();
    EXPECT_FALSE(bancos.contains(QStringLiteral("Sem Remessa")));
    EXPECT_FALSE(bancos.contains(QStringLiteral("Unibanco")));
    EXPECT_EQ(coluna("CODIGO_BANCO_MODALIDADE"), QStringLiteral("341"));
    EXPECT_EQ(janela_->leiaute_pagfor, QStringLiteral("CNAB 240"));
    EXPECT_TRUE(abaVisivel("TabItau"));
    EXPECT_FALSE(abaVisivel("TabBrasil"));
    EXPECT_EQ(mensagens_.shown.size(), 1u);
}

TEST_F(ModalidadeSaidasTest, ListasDoBancoPagadorBanrisul)
{
    EXPECT_FALSE(digita("DBEdit2", QStringLiteral("41")));
    EXPECT_TRUE(abaVisivel("tabBanrisul"));
    db::Query* modalidades = janela_->ConsultaBanco(QStringLiteral("Q_ModalidadePagFor"));
    ASSERT_NE(modalidades, nullptr);
    ASSERT_TRUE(modalidades->Active());
    EXPECT_EQ(modalidades->RecordCount(), 2);
    EXPECT_EQ(modalidades->FieldByName("DESCRICAO_MODALIDADE").AsString(), QStringLiteral("PIX"));
    EXPECT_EQ(janela_->ConsultaBanco(QStringLiteral("Q_FinalidadeDocPagto"))->RecordCount(), 1);
    EXPECT_EQ(janela_->ConsultaBanco(QStringLiteral("Q_FinalidadeTedPagto"))->RecordCount(), 0);
}

TEST_F(ModalidadeSaidasTest, BancoDoBoletoEOTipoPadrao)
{
    struct Caso {
        const char* banco;
        const char* tipoAntes;  // nullptr: as the former case left it
        const char* tipoDepois;
        const char* nome;
        const char* descricao;
        qint64 novoCodBanco;
    };
    const Caso casos[] = {
        {"341", nullptr, "9", "Itaú", "Boleto Itaú", 341},    // a new bank: its standard type
        {"341", "8", "8", "Itaú", "Itaú Especial", 341},      // the same bank: the user's type
        {"409", nullptr, "8", "Unibanco", "", 409},           // no standard type: the former one
    };
    EXPECT_EQ(janela_->NovoCodBanco, 1);
    for (const Caso& c : casos) {
        if (c.tipoAntes)
            linha_->FieldByName("ID_TIPO_CODBAR").SetValue(QString::fromLatin1(c.tipoAntes));
        EXPECT_FALSE(digita("dbtCodBancoFornBB", QString::fromLatin1(c.banco))) << c.banco;
        EXPECT_EQ(coluna("ID_TIPO_CODBAR"), QString::fromLatin1(c.tipoDepois)) << c.banco;
        EXPECT_EQ(rotulo("lblBancoForn"), QString::fromUtf8(c.nome)) << c.banco;
        EXPECT_EQ(rotulo("lblTipoCodBarBB"), QString::fromUtf8(c.descricao)) << c.banco;
        EXPECT_EQ(janela_->NovoCodBanco, c.novoCodBanco) << c.banco;
    }
    EXPECT_TRUE(mensagens_.shown.empty());

    // An empty bank stops at the type's message.
    EXPECT_TRUE(digita("dbtCodBancoFornBB", QString()));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Informe o banco do fornecedor/pagamento para continuar!"));
}

TEST_F(ModalidadeSaidasTest, TipoDoBoletoSoDoBancoDoBoleto)
{
    EXPECT_FALSE(digita("dbtCodBancoFornBB", QStringLiteral("341")));
    const QStringList tipos = f3Escolhe(edit("dbtTipoCodBarBB"), QStringLiteral("Itaú Especial"));
    EXPECT_EQ(tipos, (QStringList{QStringLiteral("Boleto Itaú"), QStringLiteral("Itaú Especial")}));
    EXPECT_EQ(coluna("ID_TIPO_CODBAR"), QStringLiteral("8"));
    EXPECT_EQ(rotulo("lblTipoCodBarBB"), QStringLiteral("Itaú Especial"));
    EXPECT_TRUE(mensagens_.shown.empty());
}

TEST_F(ModalidadeSaidasTest, CodigosDeTributoEFilial)
{
    // INSS on the Itaú tribute page: found, then not found (the code kept).
    EXPECT_FALSE(digita("dbtCodigoPagamentoItau", QStringLiteral("2100")));
    EXPECT_EQ(coluna("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("21"));
    EXPECT_EQ(rotulo("lblCodigoPagamentoItau"), QStringLiteral("Empresas em Geral CNPJ"));
    EXPECT_TRUE(mensagens_.shown.empty());
    EXPECT_FALSE(digita("dbtCodigoPagamentoItau", QStringLiteral("9999")));
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text, QStringLiteral("Atenção! \rCódigo de Pagamento não localizado!"));
    EXPECT_EQ(coluna("CODIGO_PARAMETRO_PAG_INSS"), QStringLiteral("9999"));
    EXPECT_TRUE(linha_->FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
    EXPECT_EQ(rotulo("lblCodigoPagamentoItau"), QString());
    // The lookup stores the chosen code and runs the exit.
    f3Escolhe(edit("dbtCodigoPagamentoItau"), QStringLiteral("2100"));
    EXPECT_EQ(coluna("CODIGO_PARAMETRO_PAG_INSS"), QStringLiteral("2100"));
    EXPECT_EQ(coluna("ID_PARAMETRO_PAGAMENTO_INSS"), QStringLiteral("21"));
    EXPECT_EQ(mensagens_.shown.size(), 1u) << "no message of its own";

    // GPS 2208: its code, and from the same row its document type.
    f3Escolhe(edit("dbeCodReceitaUnb"), QStringLiteral("2208"));
    EXPECT_EQ(coluna("CODIGO_RECEITA_TRIBUTO"), QStringLiteral("2208"));
    f3Escolhe(edit("dbeTipoDocUnb"), QStringLiteral("2208"));
    EXPECT_EQ(coluna("TIPO_DOCUMENTO"), QStringLiteral("6"));

    // The Citibank branch's name when its edit is left.
    const std::pair<const char*, const char*> filiais[] = {{"010", "CURITUBA"}, {"002", ""}};
    for (const auto& [codigo, filial] : filiais) {
        EXPECT_FALSE(digita("dbeFilialCitiBank", QString::fromLatin1(codigo)));
        EXPECT_EQ(rotulo("lblFilialCitiBank"), QString::fromLatin1(filial)) << codigo;
    }
    EXPECT_EQ(mensagens_.shown.size(), 1u);
}

// The PagFor layout group: with the supplier's bank its exit runs (the bank's
// name shown); without one only the grid is rebuilt.
TEST_F(ModalidadeSaidasTest, LeiautePagForComBancoDoFornecedorRodaASaida)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    janela_->leiaute_pagfor.clear();
    janela_->MostraTabBanco();
    auto* grupo = janela_->findChild<QWidget*>(QStringLiteral("rg_Linha_Barra"));
    ASSERT_NE(grupo, nullptr);
    const auto botoes = grupo->findChildren<QRadioButton*>();
    ASSERT_EQ(botoes.size(), 2);
    for (const bool comBanco : {false, true}) {
        janela_->findChild<QLabel*>(QStringLiteral("lbbanco"))->clear();
        if (comBanco)
            linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341);
        else
            linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        botoes[comBanco ? 1 : 0]->click();
        EXPECT_EQ(rotulo("lb_Linha_Barra"), comBanco ? QStringLiteral("Linha Digitável") : QStringLiteral("Código de Barra"));
        EXPECT_EQ(rotulo("lbbanco"), comBanco ? QStringLiteral("Itaú") : QString()) << comBanco;
    }
}

// Laying out Citibank's credit sub-tab shows the row's branch name at once.
TEST_F(ModalidadeSaidasTest, CreditoDoCitibankMostraAFilial)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(745);
    linha_->FieldByName("CODIGO_FILIAL").SetValue(QStringLiteral("010"));
    for (const char* modalidade : {"073", "081"}) {
        janela_->findChild<QLabel*>(QStringLiteral("lblFilialCitiBank"))->clear();
        linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QString::fromLatin1(modalidade));
        janela_->MostraTabBanco();
        EXPECT_EQ(rotulo("lblFilialCitiBank"), modalidade == QLatin1String("073") ? QStringLiteral("CURITUBA") : QString())
            << modalidade;
    }
}

namespace {
int indiceDaModalidade(int banco, const char* modalidade)
{
    const auto& itens = FormasLancamento(banco, QString());
    for (size_t i = 0; i < itens.size(); ++i)
        if (qstrcmp(itens[i].modalidade, modalidade) == 0)
            return int(i);
    return -1;
}
} // namespace

// Santander's entry forms: any but the first look the supplier's bank up
// again from the stored row and name it; the own-account credit asks for a
// Santander account and takes bank 33.
TEST_F(ModalidadeSaidasTest, SantanderReleOBancoDoFornecedor)
{
    // The window's query carries the bank's name beside the row.
    linha_->Close();
    linha_->SetSQLText(QStringLiteral("SELECT m.*, CAST(NULL AS VARCHAR(60)) banco_credito "
                                      "FROM kepra_fin.titulo_pagar_modalidade m WHERE id_titulo_pagar_modalidade = 501"));
    linha_->Open();
    linha_->Edit();
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(33);
    linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341);
    QComboBox* formas = janela_->formaLancamento(33);
    formas->setCurrentIndex(indiceDaModalidade(33, "03"));
    ASSERT_GT(formas->currentIndex(), 0);
    janela_->FormaLancamentoChange(33);
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("1"));
    EXPECT_EQ(coluna("BANCO_CREDITO"), QStringLiteral("Banco do Brasil"));
    EXPECT_TRUE(mensagens_.shown.empty());

    formas->setCurrentIndex(indiceDaModalidade(33, "01"));
    janela_->FormaLancamentoChange(33);
    ASSERT_EQ(mensagens_.shown.size(), 1u);
    EXPECT_EQ(mensagens_.shown[0].text,
              QStringLiteral("Atenção !\n\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para "
                             "efetuar o pagamento!!"));
    EXPECT_EQ(mensagens_.shown[0].caption, QStringLiteral(".:: Somente Transferência Bancária ::."));
    EXPECT_EQ(mensagens_.shown[0].type, MsgType::Information);
    EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QStringLiteral("33"));
}

// HSBC's entry forms and the supplier's bank: own-account items default it to
// 399, "03" leaves it, the other banks' boleto clears a 399.
TEST_F(ModalidadeSaidasTest, HsbcDaOBancoDoFornecedorPelaFormaDeLancamento)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(399);
    struct Caso {
        const char* modalidade;
        const char* antes;  // nullptr: none
        const char* depois;
    };
    const Caso casos[] = {
        {"01", nullptr, "399"}, {"34", nullptr, "399"}, {"30", nullptr, "399"}, {"05", "1", "1"},
        {"03", nullptr, ""},    {"31", "399", ""},      {"31", "1", "1"},
    };
    QComboBox* formas = janela_->formaLancamento(399);
    for (const Caso& c : casos) {
        if (c.antes)
            linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(QString::fromLatin1(c.antes));
        else
            linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        formas->setCurrentIndex(indiceDaModalidade(399, c.modalidade));
        janela_->FormaLancamentoChange(399);
        EXPECT_EQ(coluna("CODIGO_BANCO_FORNECEDOR"), QString::fromLatin1(c.depois)) << c.modalidade;
    }
}

// PagFor's boleto of other banks runs the supplier-bank exit, whether chosen
// in the list or shown.
TEST_F(ModalidadeSaidasTest, PagForTituloDeTerceiroRodaASaidaDoBanco)
{
    linha_->FieldByName("CODIGO_BANCO_MODALIDADE").SetValue(237);
    linha_->FieldByName("CODIGO_BANCO_FORNECEDOR").SetValue(341);
    janela_->leiaute_pagfor.clear();
    janela_->MostraTabBanco();
    for (const bool mostrando : {false, true}) {
        janela_->findChild<QLabel*>(QStringLiteral("lbbanco"))->clear();
        if (mostrando) {
            linha_->FieldByName("MODALIDADE_PAGAMENTO").SetValue(QStringLiteral("31"));
            janela_->FormShow();
        } else {
            janela_->formaLancamento(237)->setCurrentIndex(indiceDaModalidade(237, "31"));
            janela_->FormaLancamentoChange(237);
        }
        EXPECT_EQ(rotulo("lbbanco"), QStringLiteral("Itaú")) << mostrando;
    }
}
