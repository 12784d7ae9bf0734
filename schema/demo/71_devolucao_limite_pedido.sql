-- Demo data of the goods returns: the order limit percentage of the returned
-- order's representative (3001).
UPDATE kepra_fin.representante SET percentual_limite_pedido = 10 WHERE codigo_representante = 3001;
