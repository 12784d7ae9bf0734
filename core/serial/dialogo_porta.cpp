/*
 * Lets the user edit one port's settings in a modal dialog. The constructor fills the combo boxes
 * from the current settings, Configuracao builds a new value from what is selected, and
 * ConfiguraPorta stores that value in the port only after OK. Numbers and enum values travel as
 * item data, so the shown text can change without affecting what is read back.
 */
#include "core/serial/dialogo_porta.h"

#include "core/serial/porta_serial.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSerialPortInfo>

namespace kf::serial {

namespace {

// Each enum value is stored as an int beside its label, and valor casts it back. The item just
// added is the last one, hence the index count() - 1.
template <class T> void preenche(QComboBox* c, std::initializer_list<std::pair<const char*, T>> itens, T atual)
{
    for (const auto& [texto, valor] : itens) {
        c->addItem(QString::fromUtf8(texto), QVariant::fromValue(static_cast<int>(valor)));
        if (valor == atual)
            c->setCurrentIndex(c->count() - 1);
    }
}

template <class T> T valor(const QComboBox* c) { return static_cast<T>(c->currentData().toInt()); }

} // namespace

TF_ConfiguraPorta::TF_ConfiguraPorta(const ConfiguracaoPorta& atual, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Configurar"));
    auto* form = new QFormLayout(this);

    Porta = new QComboBox(this);
    // Editable, so a port the system does not list now can still be shown or typed.
    Porta->setEditable(true);
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        Porta->addItem(info.portName());
    Porta->setCurrentText(atual.porta);

    Velocidade = new QComboBox(this);
    for (int v : {2400, 4800, 9600, 14400, 19200, 38400})
        Velocidade->addItem(QString::number(v), v);
    // This box is not editable: a speed outside the list matches no item and leaves the first one,
    // 2400, selected, which OK would then store.
    Velocidade->setCurrentText(QString::number(atual.bitsPorSegundo));

    BitsDados = new QComboBox(this);
    for (int v : {5, 6, 7, 8})
        BitsDados->addItem(QString::number(v), v);
    // As with the speed, an unlisted value leaves the first item, 5, selected.
    BitsDados->setCurrentText(QString::number(atual.bitsDados));

    BitsParada = new QComboBox(this);
    // The combo box member hides the enum of the same name inside this class, so the template
    // argument needs the serial:: prefix. Before "::", as in BitsParada::Um, the lookup skips the
    // member and finds the enum.
    preenche<serial::BitsParada>(BitsParada, {{"1", BitsParada::Um}, {"1.5", BitsParada::UmEMeio}, {"2", BitsParada::Dois}},
                                 atual.bitsParada);
    Paridade = new QComboBox(this);
    preenche<serial::Paridade>(Paridade,
                               {{"Nenhum", Paridade::Nenhuma},
                                {"Par", Paridade::Par},
                                {"Ímpar", Paridade::Impar},
                                {"Marca", Paridade::Marca},
                                {"Espaço", Paridade::Espaco}},
                               atual.paridade);
    ControleFluxo = new QComboBox(this);
    preenche<serial::ControleFluxo>(ControleFluxo,
                                    {{"Nenhum", ControleFluxo::Nenhum},
                                     {"Hardware", ControleFluxo::Hardware},
                                     {"Software", ControleFluxo::Software}},
                                    atual.controleFluxo);

    form->addRow(QStringLiteral("Porta"), Porta);
    form->addRow(QStringLiteral("Velocidade"), Velocidade);
    form->addRow(QStringLiteral("Bits de dados"), BitsDados);
    form->addRow(QStringLiteral("Bits de parada"), BitsParada);
    form->addRow(QStringLiteral("Paridade"), Paridade);
    form->addRow(QStringLiteral("Controle de fluxo"), ControleFluxo);
    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Accepting makes exec() return Accepted, the one result on which ConfiguraPorta stores
    // anything.
    connect(botoes, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botoes, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(botoes);
}

ConfiguracaoPorta TF_ConfiguraPorta::Configuracao() const
{
    ConfiguracaoPorta c;
    // Taken from the text and not from item data, since a typed name belongs to no item.
    c.porta = Porta->currentText().trimmed();
    c.bitsPorSegundo = Velocidade->currentData().toInt();
    c.bitsDados = BitsDados->currentData().toInt();
    c.bitsParada = valor<serial::BitsParada>(BitsParada);
    c.paridade = valor<serial::Paridade>(Paridade);
    c.controleFluxo = valor<serial::ControleFluxo>(ControleFluxo);
    return c;
}

bool ConfiguraPorta(TComPort& porta, QWidget* parent)
{
    // Answers as a cancel would, before any widget is created, so a batch run never waits for a
    // user.
    if (qEnvironmentVariable("KF_BATCH") == QLatin1String("1"))
        return false;
    TF_ConfiguraPorta dialogo(porta.Configuracao, parent);
    if (dialogo.exec() != QDialog::Accepted)
        return false;
    // Replaces the whole structure at once, so all six settings come from the dialog.
    porta.Configuracao = dialogo.Configuracao();
    return true;
}

} // namespace kf::serial
