// A payable title generated from an entry invoice's taxes on the real detail
// window, opened by the list's "&Altera" on a database, offscreen, with the
// message fake and the modality tab mounted as the library mounts it: the
// header and every tab control are locked but the cost "b_modifica", the
// memos, the modality "&Modifica" and "Excl&ui" and the "Ocorrências" tab
// with its two buttons; the lock holds when tabs are entered, after a
// modality row is modified through its window (which offers no "&Novo";
// the rest it frees would enable "Ad&iciona") and after an occurrence is
// added through its dialog; the next title opened gets its controls back.
#include "core/app/messages.h"
#include "core/db/database.h"
#include "core/forms/data_controls.h"
#include "core/forms/form.h"
#include "db_fixture.h"
#include "payables/modalidade_aba_detalhe.h"
#include "payables/ocorrencias_aba.h"
#include "payables/titulo_pagar_detalhe.h"
#include "payables/titulo_pagar_lista.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace kf;
using namespace kf::payables;

namespace {

class TributacaoDetalheTest : public kf::test::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Title 1 comes from an invoice's taxes; title 2 is an ordinary one.
        // Both are 1,000.00 with a modality row of 600.00.
        exec(R"(
          UPDATE kepra.config_kepra SET moeda_nacional = 1;
          INSERT INTO kepra_fin.indice (codigo_indice, descricao, cifra) VALUES (1, 'Real', 'R$');
          INSERT INTO kepra_fis.empresa (codigo_empresa, razao_social, codigo_indice) VALUES (1, 'Matriz', 1);
          INSERT INTO kepra_fin.parametros (codigo_empresa) VALUES (1);
          INSERT INTO kepra_fin.especie_titulo VALUES (2, 'TIT', 'Título');
          INSERT INTO kepra_fin.especie_titulo_usuario VALUES (2, upper(current_user));
          INSERT INTO kepra_mat.fornecedor (codigo_fornecedor, razao_social, situacao, tipo_pessoa, cgc,
              codigo_agencia, conta_corrente_fornecedor)
            VALUES (10, 'FORNECEDOR', 'A', 'J', '11.222.333/0001-81', '1234', '56789');
          INSERT INTO kepra_rh.funcionario (id_funcionario, nome, username, permite_excluir_ocorrencia)
            VALUES (1, 'Demo', upper(current_user), 1);
          INSERT INTO kepra_fin.banco (codigo_banco, nome, leiaute_pagfor, remessa_pagamento_eletronico)
            VALUES (1, 'Banco do Brasil', 'CNAB 240', 'ex_gera_pagamento_eletronico_cnab240');
          INSERT INTO kepra_fin.ocorrencia_pagar (codigo_ocorrencia, descricao, complemento, tipo_complemento,
              campo_modificacao, atualiza_titulo) VALUES (2, 'Aviso', 0, NULL, NULL, 0);
          INSERT INTO kepra_fin.titulo_pagar (sequencial_titulo_pagar, codigo_empresa, codigo_empresa_local,
              codigo_fornecedor, numero_titulo, valor, data_emissao, data_vencimento_original, data_vencimento,
              origem, sequencial_especie_titulo, codigo_indice, usuario_criacao, sequencial_tributacao_entrada)
            VALUES (1, 1, 1, 10, 'ICMS-1', 1000.00, current_date, current_date + 5, current_date + 5, 'D', 2, 1,
                    upper(current_user), 77),
                   (2, 1, 1, 10, 'NF2', 1000.00, current_date, current_date + 5, current_date + 5, 'D', 2, 1,
                    upper(current_user), NULL);
          INSERT INTO kepra_fin.titulo_pagar_modalidade (sequencial_titulo_pagar, id_titulo_pagar_modalidade,
              modalidade_pagamento, descricao_modalidade, codigo_banco_modalidade, codigo_banco_fornecedor, valor,
              finalidade_doc)
            VALUES (1, 901, '01', 'Crédito em Conta Corrente', 1, 1, 600.00, '20'),
                   (2, 902, '01', 'Crédito em Conta Corrente', 1, 1, 600.00, '20');
          SELECT kepra.pkg_kepra__set_empresa(1);
        )");
        database_ = std::make_unique<db::Database>();
        database_->attachHandle(conn());
        setMessageService(&mensagens_);
        InstalaAbaModalidade();
        lista_ = forms::CreateForm<TF_Titulo_Pagar>();
        detalhe_ = lista_->F_Titulo_Pagar_Detalhe;
        modalidade_ = AbaModalidadeDe(*detalhe_);
        ocorrencias_ = detalhe_->findChild<AbaOcorrencias*>(QStringLiteral("AbaOcorrencias"));
    }
    void TearDown() override
    {
        if (lista_)
            lista_->Free();
        DesinstalaAbaModalidade();
        setMessageService(nullptr);
        database_.reset();
        DatabaseTest::TearDown();
    }

    // The title opened by the list's "&Altera", `passos` played in the shown
    // detail, which is then closed.
    void alteraTitulo(qint64 chave, const std::function<void(TF_Titulo_Pagar_Detalhe&)>& passos)
    {
        db::Query* q = lista_->Q_TituloPagar;
        q->Close();
        q->ParamByName(QStringLiteral("CHAVE")).SetAsInteger(chave);
        q->Open();
        bool mostrado = false;
        QTimer::singleShot(0, detalhe_, [&] {
            mostrado = QApplication::activeModalWidget() == detalhe_;
            if (mostrado)
                passos(*detalhe_);
            if (detalhe_->isVisible()) {
                mensagens_.answers = {mrNo};
                detalhe_->Close();
            }
            if (detalhe_->isVisible())
                detalhe_->SetModalResult(mrCancel);
        });
        lista_->B_AlteraClick(lista_->B_Altera);
        EXPECT_TRUE(mostrado) << "the detail was not shown";
        if (q->State() != db::DataSetState::Browse)
            q->Cancel();
    }
    // A control of the header or of the tabs (the detail's own dialogs hold
    // controls of the same names).
    QWidget* controle(const char* nome) const
    {
        for (QWidget* raiz : {detalhe_->findChild<QWidget*>(QStringLiteral("Panel1")),
                              static_cast<QWidget*>(detalhe_->PageControl1)})
            for (QWidget* w : raiz->findChildren<QWidget*>(QString::fromLatin1(nome)))
                if (w->window() == detalhe_)
                    return w;
        if (QLatin1String(nome) == QLatin1String("b_parcela"))
            return detalhe_->b_parcela;
        return nullptr;
    }
    // Usable by the user: enabled and, for an edit, writable.
    static bool utilizavel(QWidget* w)
    {
        if (!w->isEnabled())
            return false;
        if (auto* e = dynamic_cast<forms::TCustomEdit*>(w))
            return !e->ReadOnly();
        if (auto* l = qobject_cast<QLineEdit*>(w))
            return !l->isReadOnly();
        return true;
    }
    struct Estado {
        const char* nome;
        bool utilizavel;
    };
    void confere(std::initializer_list<Estado> estados, const char* quando)
    {
        SCOPED_TRACE(quando);
        for (const Estado& e : estados) {
            QWidget* w = controle(e.nome);
            ASSERT_NE(w, nullptr) << e.nome;
            EXPECT_EQ(utilizavel(w), e.utilizavel) << e.nome;
        }
    }
    // The controls the lock names, and a sample of the others it locks.
    void confereTrava(const char* quando)
    {
        confere({{"DBEdit7", false},       {"DBEdit1", false},        {"DBEdit2", false},
                 {"b_Fornecedor", false},  {"DBEdit13", false},       {"DBDateEdit3", false},
                 {"RG_Origem", false},     {"b_modifica", true},      {"b_adiciona", false},
                 {"b_exclui", false},      {"b_parcela", false},      {"edmObservacao", true},
                 {"edmObservacaoPagEletronico", true},                {"SpeedButton1", false},
                 {"SpeedButton2", true},   {"SpeedButton3", true},    {"TabSheet5", true},
                 {"b_add_ocorrencia", true}, {"b_del_ocorrencia", true}, {"edtFavorecido", false},
                 {"btnFavorecido", false}, {"B_AdicionaAnexos", false}, {"Edit2", false},
                 {"SpeedButton5", false},  {"DBEdit3", false}},
                quando);
    }
    void entraNaAba(TF_Titulo_Pagar_Detalhe& d, const char* aba)
    {
        d.PageControl1->setCurrentWidget(d.Aba(QString::fromLatin1(aba)));
    }
    std::string linhas(int chave) const
    {
        return scalar("SELECT count(*) || ' ' || coalesce(sum(valor), 0) FROM kepra_fin.titulo_pagar_modalidade "
                      "WHERE sequencial_titulo_pagar = " + std::to_string(chave));
    }

    std::unique_ptr<db::Database> database_;
    RecordingMessageService mensagens_;
    TF_Titulo_Pagar* lista_ = nullptr;
    TF_Titulo_Pagar_Detalhe* detalhe_ = nullptr;
    AbaModalidadePagar* modalidade_ = nullptr;
    AbaOcorrencias* ocorrencias_ = nullptr;
};

} // namespace

TEST_F(TributacaoDetalheTest, SoModalidadesMemosEOcorrenciasFicamUtilizaveis)
{
    ASSERT_NE(modalidade_, nullptr);
    ASSERT_NE(ocorrencias_, nullptr);
    EXPECT_EQ(modalidade_->SpeedButton2->text(), QStringLiteral("&Modifica"));
    EXPECT_EQ(modalidade_->SpeedButton3->text(), QStringLiteral("Excl&ui"));
    int modalidadesMostradas = 0, ocorrenciasMostradas = 0;
    alteraTitulo(1, [&](TF_Titulo_Pagar_Detalhe& d) {
        confereTrava("shown");
        for (const char* aba : {"TabSheet4", "tabAnexos", "TabSheet2", "tbFavorecido", "TabSheet5"})
            entraNaAba(d, aba);
        confereTrava("tabs entered");

        // The modality row modified through its window: 600.00 to 500.00
        // leaves 500.00 to launch, and still no "Ad&iciona".
        entraNaAba(d, "TabSheet4");
        QTimer::singleShot(0, qApp, [&] {
            auto* j = qobject_cast<TF_Titulo_Pagar_Detalhe_Modalidade*>(QApplication::activeModalWidget());
            if (!j)
                return;
            ++modalidadesMostradas;
            EXPECT_FALSE(j->B_Novo->isEnabled()) << "no new row from the modified one's window";
            auto* valor = j->findChild<forms::TDBEdit*>(QStringLiteral("DBEditValor"));
            valor->SetText(QStringLiteral("500.00"));
            valor->UpdateRecord();
            j->B_Grava->click();
            if (j->isVisible()) {
                j->Cancela();
                j->SetModalResult(mrCancel);
            }
        });
        modalidade_->SpeedButton2->click();
        EXPECT_EQ(modalidade_->Resto, 50000);
        confereTrava("modality row modified");

        // An occurrence added through its dialog.
        entraNaAba(d, "TabSheet5");
        QTimer::singleShot(0, ocorrencias_->F_Ocorrencia, [&] {
            TF_Titulo_Pagar_Detalhe_Ocorrencia& o = *ocorrencias_->F_Ocorrencia;
            if (!o.isVisible())
                return;
            ++ocorrenciasMostradas;
            o.DBEdit1->SetText(QStringLiteral("2"));
            o.DBEdit1->UpdateRecord();
            if (o.DBEdit1->OnExit)
                o.DBEdit1->OnExit(o.DBEdit1);
            o.B_Grava->click();
            if (o.isVisible())
                o.reject();
        });
        ocorrencias_->b_add_ocorrencia->click();
        confereTrava("occurrence added");
        for (const auto& m : mensagens_.shown)
            ADD_FAILURE() << "unexpected message: " << m.text.toStdString();
    });
    EXPECT_EQ(modalidadesMostradas, 1);
    EXPECT_EQ(ocorrenciasMostradas, 1);
    EXPECT_EQ(linhas(1), "1 500.00");
    EXPECT_EQ(scalar("SELECT codigo_ocorrencia || ' ' || complemento FROM kepra_fin.historico_ocorrencia "
                     "WHERE sequencial_titulo_pagar = 1"),
              "2 .");
    EXPECT_EQ(scalar("SELECT valor || ' ' || numero_titulo FROM kepra_fin.titulo_pagar WHERE sequencial_titulo_pagar = 1"),
              "1000.00 ICMS-1");

    // The next title opened gets the controls its own rules give.
    alteraTitulo(2, [&](TF_Titulo_Pagar_Detalhe&) {
        confere({{"SpeedButton1", true}, {"SpeedButton2", true}, {"b_adiciona", true}, {"b_exclui", true},
                 {"DBEdit7", true}, {"DBEdit13", true}, {"B_AdicionaAnexos", true},
                 {"Edit2", true}, {"SpeedButton5", true}, {"DBEdit3", true}, {"b_add_ocorrencia", true}},
                "ordinary title");
    });
}
