-- The demo user may change manual titles in the detail window.
UPDATE kepra_rh.funcionario SET alterar_titulo = '1' WHERE username = upper(session_user);
