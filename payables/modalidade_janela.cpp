// The payment-modality window; see modalidade_janela.h.
#include "payables/modalidade_janela.h"

#include "core/app/application.h"
#include "core/app/errors.h"
#include "core/app/messages.h"
#include "core/db/dataset.h"
#include "payables/codigo_barras_leiaute.h"
#include "payables/modalidade_consultas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <initializer_list>

namespace kf::payables {

namespace {
QString traduz(const char* texto) { return QCoreApplication::translate("kf::payables::Modalidade", texto); }

// The modality codes each tab checks when its code edit is left.
struct ChecagemCodigo {
    int banco;
    std::initializer_list<const char*> modalidades;
};
const ChecagemCodigo kChecagens[] = {
    {1, {"30", "31"}},
    {341, {"13", "19", "28", "30", "31"}},
};

bool checaModalidade(int banco, const QString& modalidade)
{
    for (const auto& c : kChecagens)
        if (c.banco == banco)
            for (const char* m : c.modalidades)
                if (modalidade == QLatin1String(m))
                    return true;
    return false;
}

QFrame* painel(QWidget* pai, const QString& nome)
{
    auto* p = new QFrame(pai);
    p->setObjectName(nome);
    auto* l = new QVBoxLayout(p);
    l->setContentsMargins(2, 2, 2, 2);
    if (pai->layout())
        pai->layout()->addWidget(p);
    return p;
}

QGroupBox* grupo(QWidget* pai, const QString& nome, int botoes)
{
    auto* g = new QGroupBox(pai);
    g->setObjectName(nome);
    auto* l = new QVBoxLayout(g);
    for (int i = 0; i < botoes; ++i)
        l->addWidget(new QRadioButton(QString::number(i), g));
    pai->layout()->addWidget(g);
    return g;
}
} // namespace

QString TextoDecimal(qint64 centavos)
{
    const qint64 a = centavos < 0 ? -centavos : centavos;
    return (centavos < 0 ? QStringLiteral("-") : QString()) + QString::number(a / 100) + u'.'
           + QStringLiteral("%1").arg(a % 100, 2, 10, QChar(u'0'));
}

struct TF_Titulo_Pagar_Detalhe_Modalidade::AbaBanco {
    int banco;
    QWidget* aba;
    QComboBox* combo;
    QTabWidget* paginas;
    QLineEdit* codigo;
    QRadioButton* barra;
    QRadioButton* linha;
};

TF_Titulo_Pagar_Detalhe_Modalidade::TF_Titulo_Pagar_Detalhe_Modalidade(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("F_Titulo_Pagar_Detalhe_Modalidade"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);
    abas_.reserve(2);
    criaAbaBanco(1, "TabBrasil", "dbFormaLancamento", "pgFormaLancBB", "BB", "edtCodBarBB", "rgTipoLayoutBB");
    criaAbaBanco(341, "TabItau", "dbFormaLancamentoItau", "pgFormaLancItau", "Itau", "edtCodBarItau",
                 "rgTipoLayoutItau");
}

TF_Titulo_Pagar_Detalhe_Modalidade::~TF_Titulo_Pagar_Detalhe_Modalidade() = default;

void TF_Titulo_Pagar_Detalhe_Modalidade::criaAbaBanco(int banco, const char* nomeAba, const char* combo,
                                                      const char* paginas, const char* sufixo, const char* edit,
                                                      const char* nomeGrupo)
{
    const QString s = QString::fromLatin1(sufixo);
    auto* aba = new QWidget(PageControl1);
    aba->setObjectName(QString::fromLatin1(nomeAba));
    auto* l = new QVBoxLayout(aba);
    PageControl1->addTab(aba, banco == 1 ? traduz("Banco do Brasil") : traduz("Itaú"));

    auto* c = new QComboBox(aba);
    c->setObjectName(QString::fromLatin1(combo));
    for (const auto& item : FormasLancamento(banco))
        c->addItem(traduz(item.legenda));
    c->setCurrentIndex(-1);
    l->addWidget(c);
    connect(c, &QComboBox::activated, this, [this, banco](int) { guarded([&] { FormaLancamentoChange(banco); }); });

    // The favoured party's name panel holds its CNPJ/CPF panel.
    QFrame* favorecido = painel(aba, QStringLiteral("pnlFavorecido") + s);
    favorecido->layout()->addWidget(new QLineEdit(favorecido));
    QFrame* dados = painel(favorecido, QStringLiteral("pnlDadosFavorecido") + s);
    dados->layout()->addWidget(new QLineEdit(dados));
    for (const char* e : {"dbAgForn", "dbDigAgForn", "dbCcForn", "dbDigCcForn"}) {
        auto* edit = new QLineEdit(aba);
        edit->setObjectName(QString::fromLatin1(e) + s);
        l->addWidget(edit);
    }

    auto* p = new QTabWidget(aba);
    p->setObjectName(QString::fromLatin1(paginas));
    l->addWidget(p);
    const auto pagina = [&](const QString& nome, const QString& legenda) {
        auto* w = new QWidget(p);
        w->setObjectName(nome);
        new QVBoxLayout(w);
        p->addTab(w, legenda);
        return w;
    };
    pagina(QStringLiteral("TabCreditoCC") + s, traduz("Crédito em Conta"));
    QWidget* boleto = pagina(QStringLiteral("TabDupBancaria") + s, traduz("Liquidação de Títulos em Carteira de Cobrança"));
    QWidget* tributo = pagina(QStringLiteral("TabTributo") + s, traduz("Tributos"));
    if (banco == 341) {
        pagina(QStringLiteral("TabIpvaItau"), traduz("IPVA"));
        pagina(QStringLiteral("tbPIX"), traduz("PIX"));
    }

    auto* codigo = new QLineEdit(boleto);
    codigo->setObjectName(QString::fromLatin1(edit));
    codigo->setMaxLength(kTamanhoLinhaDigitavel);
    codigo->installEventFilter(this);
    boleto->layout()->addWidget(codigo);
    auto* g = new QGroupBox(traduz(" Tipo Lay-Out "), boleto);
    g->setObjectName(QString::fromLatin1(nomeGrupo));
    auto* gl = new QVBoxLayout(g);
    auto* barra = new QRadioButton(traduz("Código de Barra"), g);
    auto* linha = new QRadioButton(traduz("Linha Digitável"), g);
    barra->setChecked(true);
    gl->addWidget(barra);
    gl->addWidget(linha);
    boleto->layout()->addWidget(g);
    if (banco == 1) {
        auto* apaga = new QPushButton(traduz("Limpar"), boleto);
        apaga->setObjectName(QStringLiteral("btnApagaCodBarBB"));
        boleto->layout()->addWidget(apaga);
        connect(apaga, &QPushButton::clicked, this, [this] { guarded([&] { ApagaCodigoBarra(1); }); });
    }

    // The tax panels the layout shows per code.
    QFrame* exercicio = painel(tributo, QStringLiteral("pnlDataExercicio") + s);
    auto* rotulo = new QLabel(exercicio);
    rotulo->setObjectName(QStringLiteral("lblExercicio") + s);
    exercicio->layout()->addWidget(rotulo);
    for (const char* n : {"pnlParcelaTributo", "pnlReceitaTributo", "pnlValorOutrasEntidades", "pnlIeTributo",
                          "pnlDividaAtivaTributo", "pnlTipoServicoTributo"})
        painel(tributo, QString::fromLatin1(n) + s);
    if (banco == 1) {
        painel(tributo, QStringLiteral("pnlFGTSBB"));
        auto* fgts = new QCheckBox(traduz("Pagamento FGTS"), boleto);
        fgts->setObjectName(QStringLiteral("ckPagFGTSBB"));
        boleto->layout()->addWidget(fgts);
        auto* banco1 = new QLineEdit(aba);
        banco1->setObjectName(QStringLiteral("dbeCodBancoForn"));
        l->addWidget(banco1);
        painel(aba, QStringLiteral("pnlTipoServPagBB"));
        grupo(aba, QStringLiteral("rgTipoServicoBB"), 1);
        grupo(boleto, QStringLiteral("rgTipoServicoDupBB"), 2);
    } else {
        for (const char* n : {"pnlHonorarioItau", "pnlCodigoPagamento", "pnlNumReferenciaItau"})
            painel(tributo, QString::fromLatin1(n));
        painel(boleto, QStringLiteral("pnlPagadorItau"));
        for (const char* n : {"lblAgFornItau", "lblDigAgFornItau", "lblContaFornItau", "lblDigContaFornItau"}) {
            auto* r = new QLabel(aba);
            r->setObjectName(QString::fromLatin1(n));
            l->addWidget(r);
        }
        grupo(aba, QStringLiteral("rgTipoServicoItau"), 11);
        grupo(boleto, QStringLiteral("rgTipoServicoDupItau"), 3);
    }
    abas_.push_back({banco, aba, c, p, codigo, barra, linha});
}

const TF_Titulo_Pagar_Detalhe_Modalidade::AbaBanco* TF_Titulo_Pagar_Detalhe_Modalidade::aba(int banco) const
{
    for (const auto& a : abas_)
        if (a.banco == banco)
            return &a;
    return nullptr;
}

QLineEdit* TF_Titulo_Pagar_Detalhe_Modalidade::codigoBarra(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->codigo : nullptr;
}

QRadioButton* TF_Titulo_Pagar_Detalhe_Modalidade::linhaDigitavel(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->linha : nullptr;
}

QComboBox* TF_Titulo_Pagar_Detalhe_Modalidade::formaLancamento(int banco) const
{
    const AbaBanco* a = aba(banco);
    return a ? a->combo : nullptr;
}

// The landed table keeps the modality bank in CODIGO_BANCO.
int TF_Titulo_Pagar_Detalhe_Modalidade::bancoDaLinha() const
{
    return MainTable ? MainTable->FieldByName(QStringLiteral("CODIGO_BANCO")).AsInteger() : 0;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::MostraTabBanco()
{
    const int banco = bancoDaLinha();
    for (const auto& a : abas_) {
        PageControl1->setTabVisible(PageControl1->indexOf(a.aba), a.banco == banco);
        if (a.banco == banco)
            PageControl1->setCurrentWidget(a.aba);
    }
}

void TF_Titulo_Pagar_Detalhe_Modalidade::escreve(const QString& coluna, const QVariant& valor)
{
    if (db::Field* f = MainTable ? MainTable->FindField(coluna) : nullptr)
        f->SetValue(valor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::aplica(const LeiauteAba& leiaute, QWidget* raiz)
{
    auto* paginas = raiz->findChild<QTabWidget*>();
    if (paginas && !leiaute.paginaAtiva.isEmpty())
        if (auto* w = paginas->findChild<QWidget*>(leiaute.paginaAtiva))
            paginas->setCurrentWidget(w);
    for (const auto& [pagina, visivel] : leiaute.abasPaginas)
        if (auto* w = paginas ? paginas->findChild<QWidget*>(pagina) : nullptr)
            paginas->setTabVisible(paginas->indexOf(w), visivel);
    for (const auto& a : leiaute.ajustes) {
        auto* w = raiz->findChild<QWidget*>(a.controle);
        if (!w)
            continue;
        const auto botoes = w->findChildren<QRadioButton*>();
        switch (a.tipo) {
        case AjusteControle::Tipo::Visivel: w->setVisible(a.valor.toBool()); break;
        case AjusteControle::Tipo::Habilitado: w->setEnabled(a.valor.toBool()); break;
        case AjusteControle::Tipo::Legenda:
            if (auto* r = qobject_cast<QLabel*>(w))
                r->setText(a.valor.toString());
            break;
        case AjusteControle::Tipo::BotaoHabilitado:
            if (a.botao >= 0 && a.botao < botoes.size())
                botoes[a.botao]->setEnabled(a.valor.toBool());
            break;
        case AjusteControle::Tipo::Indice:
            if (a.valor.toInt() >= 0 && a.valor.toInt() < botoes.size())
                botoes[a.valor.toInt()]->setChecked(true);
            break;
        }
    }
    for (const auto& [coluna, valor] : leiaute.colunas)
        escreve(coluna, valor);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::AjustaAbasModalidade()
{
    const int banco = bancoDaLinha();
    const AbaBanco* a = aba(banco);
    if (!a || !MainTable)
        return;
    const LeiauteAba leiaute =
        payables::AjustaAbasModalidade(banco, MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString(),
                                       MainTable->FieldByName(QStringLiteral("PAGAMENTO_FGTS")).AsInteger() == 1);
    aplica(leiaute, a->aba);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::FormaLancamentoChange(int banco)
{
    const AbaBanco* a = aba(banco);
    if (!a || !MainTable)
        return;
    const bool nova = MainTable->State() == db::DataSetState::Insert;
    for (const auto& [coluna, valor] :
         EscolheFormaLancamento(banco, a->combo->currentText(), nova,
                                MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString()))
        escreve(coluna, valor);
    AjustaAbasModalidade();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraExit(int banco)
{
    const AbaBanco* a = aba(banco);
    if (!a || !MainTable)
        return;
    const TipoLeiaute leiaute = a->linha->isChecked() ? TipoLeiaute::LinhaDigitavel : TipoLeiaute::CodigoBarra;
    const QString modalidade = MainTable->FieldByName(QStringLiteral("MODALIDADE_PAGAMENTO")).AsString();
    if (checaModalidade(banco, modalidade))
        if (const auto recusa = VerificaCodigoBoleto(a->codigo->text(), leiaute)) {
            MessageDlg(*recusa, MsgType::Error, mbOK);
            a->codigo->setFocus();
            SilentAbort();
        }
    if (leiaute == TipoLeiaute::LinhaDigitavel)
        CodigoBarraEnter(banco);
}

void TF_Titulo_Pagar_Detalhe_Modalidade::CodigoBarraEnter(int banco)
{
    const AbaBanco* a = aba(banco);
    if (a && !a->codigo->text().isEmpty() && a->codigo->text() != u"!")
        SetarCodBarraBoleto();
}

void TF_Titulo_Pagar_Detalhe_Modalidade::SetarCodBarraBoleto()
{
    const AbaBanco* a = aba(bancoDaLinha());
    if (!a || !MainTable)
        return;
    const QString codigo = a->codigo->text();
    const db::Field& tipo = MainTable->FieldByName(QStringLiteral("ID_TIPO_CODBAR"));
    if (codigo.isEmpty() || codigo == u"!" || tipo.IsNull())
        return;
    const TipoLeiaute leiaute = a->linha->isChecked() ? TipoLeiaute::LinhaDigitavel : TipoLeiaute::CodigoBarra;
    const Separacao s = SeparaCodigoBarra(LeLeiauteCodigoBarra(tipo.AsLargeInt(), leiaute), codigo, leiaute);
    if (!s.mensagem.isEmpty()) {
        MessageDlg(s.mensagem, MsgType::Error, mbOK);
        SilentAbort();
    }
    for (const QString& coluna : s.limpas)
        MainTable->FieldByName(coluna).Clear();
    for (const auto& v : s.valores)
        MainTable->FieldByName(v.coluna).SetValue(v.centavos ? QVariant(TextoDecimal(v.valorCentavos)) : QVariant(v.texto));
}

void TF_Titulo_Pagar_Detalhe_Modalidade::ApagaCodigoBarra(int banco)
{
    if (QLineEdit* e = codigoBarra(banco)) {
        e->clear();
        e->setFocus();
    }
}

namespace {
QString texto(db::Dataset& d, const char* c) { return d.FieldByName(QString::fromLatin1(c)).AsString(); }
template <class T> std::optional<T> opcional(db::Dataset& d, const char* c)
{
    const db::Field& f = d.FieldByName(QString::fromLatin1(c));
    return f.IsNull() ? std::nullopt : std::optional<T>(T(f.AsLargeInt()));
}
} // namespace

// The landed table keeps one bank column, CODIGO_BANCO, read both as the
// modality's bank and as the payee's.
LinhaModalidade TF_Titulo_Pagar_Detalhe_Modalidade::LinhaAtual() const
{
    db::Dataset& d = *MainTable;
    LinhaModalidade l;
    l.bancoModalidade = opcional<int>(d, "CODIGO_BANCO");
    l.bancoFornecedor = l.bancoModalidade;
    l.modalidade = texto(d, "MODALIDADE_PAGAMENTO");
    l.tipoChave = texto(d, "TIPO_CHAVE");
    l.chavePix = texto(d, "CHAVE_PIX");
    l.tipoConta = texto(d, "TIPO_CONTA");
    l.finalidadeDoc = texto(d, "FINALIDADE_DOC");
    l.pixQrcode = texto(d, "PIX_QRCODE");
    l.razaoSocialFavorecido = texto(d, "RAZAO_SOCIAL_FAVORECIDO");
    l.tipoPessoaFavorecido = texto(d, "TIPO_PESSOA_FAVORECIDO");
    l.cnpjCpfFavorecido = texto(d, "CNPJ_FAVORECIDO");
    l.agenciaFornecedor = texto(d, "CODIGO_AGENCIA");
    l.digitoAgenciaFornecedor = texto(d, "DIGITO_AGENCIA");
    l.contaFornecedor = texto(d, "CONTA_CORRENTE");
    l.digitoContaFornecedor = texto(d, "DIGITO_CONTA_CORRENTE");
    l.valor = d.FieldByName(QStringLiteral("VALOR_PAGAMENTO")).AsCents();
    if (!d.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).IsNull())
        l.valorDocumento = d.FieldByName(QStringLiteral("VALOR_DOCUMENTO")).AsCents();
    l.codigoBarraBoleto = texto(d, "CODIGO_BARRA_BOLETO");
    l.codigoBanco = l.bancoModalidade;
    l.dataVencimentoBoleto = d.FieldByName(QStringLiteral("DATA_VENCIMENTO_BOLETO")).AsDate();
    l.dataPagamentoBoleto = d.FieldByName(QStringLiteral("DATA_PAGAMENTO_BOLETO")).AsDate();
    l.numeroReferenciaTributo = texto(d, "NUMERO_REFERENCIA_TRIBUTO");
    l.codigoParametroPagInss = texto(d, "CODIGO_PARAMETRO_PAG_INSS");
    l.idParametroPagamentoInss = opcional<qint64>(d, "ID_PARAMETRO_PAGAMENTO_INSS");
    return l;
}

void TF_Titulo_Pagar_Detalhe_Modalidade::Grava(const ContextoModalidade& contexto)
{
    if (!MainTable)
        return;
    LinhaModalidade linha = LinhaAtual();
    if (const auto recusa = ChecaModalidadeAntesDeGravar(linha, contexto)) {
        MessageDlg(recusa->mensagem, recusa->aviso ? MsgType::Warning : MsgType::Error, mbOK);
        SilentAbort();
    }
    // What the checks adjusted goes back into the row.
    escreve(QStringLiteral("TIPO_CONTA"), linha.tipoConta);
    escreve(QStringLiteral("DIGITO_AGENCIA"), linha.digitoAgenciaFornecedor);
    escreve(QStringLiteral("DIGITO_CONTA_CORRENTE"), linha.digitoContaFornecedor);
    escreve(QStringLiteral("CODIGO_BARRA_BOLETO"), linha.codigoBarraBoleto);
    escreve(QStringLiteral("NUMERO_REFERENCIA_TRIBUTO"), linha.numeroReferenciaTributo);
    escreve(QStringLiteral("CODIGO_PARAMETRO_PAG_INSS"), linha.codigoParametroPagInss);
    escreve(QStringLiteral("ID_PARAMETRO_PAGAMENTO_INSS"),
            linha.idParametroPagamentoInss ? QVariant(*linha.idParametroPagamentoInss) : QVariant());
    MainTable->Post();
}

bool TF_Titulo_Pagar_Detalhe_Modalidade::eventFilter(QObject* watched, QEvent* event)
{
    for (const auto& a : abas_) {
        if (watched != a.codigo)
            continue;
        const int banco = a.banco;
        if (event->type() == QEvent::FocusOut)
            guarded([&] { CodigoBarraExit(banco); });
        else if (event->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent*>(event)->key();
            if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)
                guarded([&] { CodigoBarraEnter(banco); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace kf::payables
