\Problem name: m
Minimize
 o:
  - k@@0

Subject to
 _QARN_default_zero_row:
  +0 k@@0 >= 0
Bounds
 -inf <= k@@0 <= 1
General
 k@@0
End
