-- Receipts by post-dated cheque and by conversion, and the promissory notes
-- of a conversion's new titles.
--
-- The conversion items name their origin or their new title in a column of
-- its own (SEQUENCIAL_TITULO_ORIGEM / SEQUENCIAL_TITULO_DESTINO); the
-- receipts list reads the older pair (SEQUENCIAL_TITULO_RECEBER,
-- ORIGEM_DESTINO), which a trigger keeps filled from them. Settling an
-- origin title is the database's work (the stored code of the host's
-- database): here an origin item writes the title's receipt row of the
-- conversion type, which the receipt triggers turn into the settlement.

ALTER TABLE kepra.config_kepra ADD COLUMN IF NOT EXISTS utiliza_leitor_cheque numeric(1) DEFAULT 0;

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_link_recebimento_cheque;
ALTER TABLE kepra_fin.link_recebimento_cheque
  ADD COLUMN IF NOT EXISTS id_link_recebimento_cheque numeric(12)
    DEFAULT nextval('kepra_fin.sq_link_recebimento_cheque');

ALTER TABLE kepra_fin.cheque_pre
  ADD COLUMN IF NOT EXISTS numero_conta varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_barra varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric(10),
  ADD COLUMN IF NOT EXISTS codigo_empenho numeric(10),
  ADD COLUMN IF NOT EXISTS vencimento_original timestamp(0),
  ADD COLUMN IF NOT EXISTS portador varchar(60),
  ADD COLUMN IF NOT EXISTS cpf varchar(18);

CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_conversao_titulo_receber START 1000;
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_item_conversao_receber;
ALTER TABLE kepra_fin.conversao_titulo_receber
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric(10) REFERENCES kepra_fin.cliente;
CREATE INDEX IF NOT EXISTS conversao_titulo_receber_cliente ON kepra_fin.conversao_titulo_receber (codigo_cliente);
ALTER TABLE kepra_fin.item_conversao_receber
  ADD COLUMN IF NOT EXISTS sequencial_item_conversao numeric(12)
    DEFAULT nextval('kepra_fin.sq_item_conversao_receber'),
  ADD COLUMN IF NOT EXISTS sequencial_titulo_origem numeric(10) REFERENCES kepra_fin.titulo_receber,
  ADD COLUMN IF NOT EXISTS sequencial_titulo_destino numeric(10) REFERENCES kepra_fin.titulo_receber;
CREATE INDEX IF NOT EXISTS item_conversao_receber_origem ON kepra_fin.item_conversao_receber (sequencial_titulo_origem);
CREATE INDEX IF NOT EXISTS item_conversao_receber_destino ON kepra_fin.item_conversao_receber (sequencial_titulo_destino);

CREATE FUNCTION kepra_fin.item_conversao_preenche() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.sequencial_titulo_receber IS NULL THEN
    NEW.sequencial_titulo_receber := coalesce(NEW.sequencial_titulo_origem, NEW.sequencial_titulo_destino);
    NEW.origem_destino := CASE WHEN NEW.sequencial_titulo_origem IS NOT NULL THEN 'O' ELSE 'D' END;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER item_conversao_preenche BEFORE INSERT ON kepra_fin.item_conversao_receber
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.item_conversao_preenche();

-- An origin item settles its title: one receipt row of the (first) conversion
-- type for the open value, dated as the conversion.
CREATE FUNCTION kepra_fin.item_conversao_liquida() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.origem_destino = 'O' THEN
    INSERT INTO kepra_fin.recebimento_fatura (sequencial_titulo_receber, codigo_tipo_baixa, valor_bruto,
                                              valor_liquido, data)
    SELECT t.sequencial_titulo_receber,
           (SELECT min(b.codigo_tipo_baixa) FROM kepra_fin.tipo_baixa b WHERE b.tipo = 'V'),
           coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0), coalesce(t.valor, 0) - coalesce(t.valor_recebido, 0),
           c.data
      FROM kepra_fin.titulo_receber t, kepra_fin.conversao_titulo_receber c
     WHERE t.sequencial_titulo_receber = NEW.sequencial_titulo_receber
       AND c.sequencial_conversao = NEW.sequencial_conversao;
  END IF;
  RETURN NEW;
END
$$;
CREATE TRIGGER item_conversao_liquida AFTER INSERT ON kepra_fin.item_conversao_receber
  FOR EACH ROW EXECUTE FUNCTION kepra_fin.item_conversao_liquida();

-- The receipt rows a promissory note refers to; written outside this system.
CREATE TABLE kepra_fin.link_recebimento_nota (
  sequencial_titulo_receber numeric(10) NOT NULL REFERENCES kepra_fin.titulo_receber ON DELETE CASCADE,
  id_recebimento_titulo     numeric(12) NOT NULL,
  PRIMARY KEY (sequencial_titulo_receber, id_recebimento_titulo)
);
CREATE INDEX link_recebimento_nota_recebimento ON kepra_fin.link_recebimento_nota (id_recebimento_titulo);

-- DESCRICAO_REPRESENTANTE(code): the agent's name (stand-in).
CREATE FUNCTION kepra_fin.descricao_representante(p_codigo numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT razao_social FROM kepra_fin.representante WHERE codigo_representante = p_codigo
$$;

GRANT SELECT, INSERT, UPDATE, DELETE ON kepra_fin.link_recebimento_nota TO kepra_user;
GRANT USAGE, SELECT ON kepra_fin.sq_link_recebimento_cheque, kepra_fin.sq_conversao_titulo_receber,
  kepra_fin.sq_item_conversao_receber TO kepra_user;
GRANT EXECUTE ON FUNCTION kepra_fin.descricao_representante(numeric) TO kepra_user;

-- A bank receipt row gets a key of its own, the one the note links name.
CREATE SEQUENCE IF NOT EXISTS kepra_fin.sq_recebimento_titulo;
ALTER TABLE kepra_fin.recebimento_titulo
  ADD COLUMN IF NOT EXISTS id_recebimento_titulo numeric(12) DEFAULT nextval('kepra_fin.sq_recebimento_titulo');
GRANT USAGE, SELECT ON kepra_fin.sq_recebimento_titulo TO kepra_user;
